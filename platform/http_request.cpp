/*
 * Runs one HTTP exchange on a fresh libcurl easy handle and returns the outcome as a plain value.
 * run_http_request turns the request's fields into options, and curl_easy_perform then calls back
 * into the static-like helpers before it, on the same thread. They share one Transfer: the header
 * and body callbacks fill its reply, the others pass libcurl's questions on to the request's
 * hooks. A body callback that ends the transfer on purpose first notes the reason in reply.end, so
 * the libcurl error that follows is not reported as a failure.
 */
#include "platform/http_request.h"

#include <curl/curl.h>
#include <unistd.h>

#include <memory>

#include "platform/curl_global.h"

namespace velmo::platform {
namespace {

// One deleter with an overload for each kind, since an easy handle and a string list are freed by
// different libcurl calls.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using CurlHandle = std::unique_ptr<CURL, CurlFree>;
using CurlList = std::unique_ptr<curl_slist, CurlFree>;

// One exchange's working state, handed to libcurl's callbacks.
struct Transfer {
  const HttpRequest& request;
  CURL* curl = nullptr;
  HttpReply reply;
  // Set at the first chunk of body, so accept_body is asked once however many chunks follow.
  bool body_begun = false;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Blanks go from both ends but line ends only from the back: " a b \r\n" gives "a b". The result
// points into the caller's text and lives no longer than it.
std::string_view trim_field(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || is_line_end(text.back()))) text.remove_suffix(1);
  return text;
}

// Folds only A to Z, so the answer does not change with the process locale.
bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// libcurl hands over one whole header line at a time, not zero-terminated, so its length must come
// from size * n. The blank line that closes a head has no colon and adds nothing. Any other return
// value than size * n would abort the transfer.
size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  while (!line.empty() && is_line_end(line.back())) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    t.reply.headers.clear();  // a new response head (after a redirect or a 100)
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && is_blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);
    t.reply.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * n;
}

// May run many times for one body. The error return makes curl_easy_perform fail, so reply.end has
// to be set before it.
size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (!t.body_begun) {
    t.body_begun = true;
    if (t.request.accept_body) {
      // The head is complete once body bytes arrive, so the status and headers shown to the hook
      // are the final ones.
      long status = 0;
      curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
      if (!t.request.accept_body(status, t.reply.headers)) {
        t.reply.end = HttpEnd::Stopped;
        return CURL_WRITEFUNC_ERROR;
      }
    }
  }
  // The subtraction cannot wrap, because the stored body never grows past the cap. With a cap of
  // 10 and 8 bytes stored, a chunk of 2 is kept; a chunk of 3 is refused whole and the body stays
  // at 8.
  const std::size_t cap = t.request.limits.max_body_bytes;
  if (cap != 0 && len > cap - t.reply.body.size()) {
    t.reply.end = HttpEnd::TooLarge;
    return CURL_WRITEFUNC_ERROR;
  }
  t.reply.body.append(data, len);
  return len;
}

// A non-zero answer makes libcurl abort; the reply then ends as Failed with HttpFault::Other, not
// as Stopped.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->request.stop_requested() ? 1 : 0;
}

// Every connection is opened here, with the address it will really use, so a
// name that resolves differently the second time cannot slip past the check.
curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* a) {
  const HttpRequest& r = static_cast<Transfer*>(user)->request;
  // With an address check set, a socket wanted for anything but an ordinary connection is refused
  // too, as there would be nothing to judge it by.
  if (r.address_allowed && (purpose != CURLSOCKTYPE_IPCXN || !r.address_allowed(&a->addr, a->addrlen)))
    return CURL_SOCKET_BAD;
  const int fd = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  // A refused socket is closed right here, so on_socket_close is not told of it.
  if (r.on_socket_open && !r.on_socket_open(fd)) {
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  return fd;
}

// The hook runs before the close: afterwards another thread could already have been given the same
// descriptor number.
int on_close_socket(void* user, curl_socket_t fd) {
  static_cast<Transfer*>(user)->request.on_socket_close(fd);
  return ::close(fd);
}

// Any code but CURLE_OK fails the connection; this one reaches the caller as HttpFault::Other.
CURLcode on_tls_context(CURL*, void* tls_context, void* user) {
  return static_cast<Transfer*>(user)->request.tune_tls(tls_context) ? CURLE_OK : CURLE_OUT_OF_MEMORY;
}

// The default also takes in an abort by stop_requested and a declared length over the cap.
HttpFault fault_of(CURLcode rc) {
  switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFault::Protocol;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFault::TimedOut;
    default:
      return HttpFault::Other;
  }
}

HttpReply no_client(const char* text) {
  HttpReply reply;
  reply.end = HttpEnd::Failed;
  reply.fault = HttpFault::NoClient;
  reply.error_text = text;
  return reply;
}

// Adds each line to the list; false when one cannot be added.
bool append_lines(CurlList& list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // The line is copied. On failure the result is null and the old list is untouched, still owned
    // by `list`.
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (next == nullptr) return false;
    (void)list.release();  // `next` is the same list, one line longer
    list.reset(next);
  }
  return true;
}

}  // namespace

// Failures while building the handle or lists return early with NoClient, before any network use.
// After that the reply is what the callbacks gathered, even when the transfer broke off, so a
// Failed reply may hold part of a body.
HttpReply run_http_request(const HttpRequest& request) {
  ensure_curl_global();
  const CurlHandle curl(curl_easy_init());
  if (!curl) return no_client("failed to build the HTTP client");
  CurlList headers;
  if (!append_lines(headers, request.headers)) return no_client("failed to build the request headers");
  CurlList connect_to;
  if (!append_lines(connect_to, request.connect_to)) return no_client("failed to build the HTTP client");

  Transfer t{request, curl.get(), {}, false};
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl reads the body in place instead of copying it. The explicit size lets it contain
    // zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  const char* protocols = request.https_only ? "https" : "http,https";
  // The same list governs the first address and redirects, so an https_only exchange that is
  // redirected to http ends with HttpFault::Protocol.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.max_redirects);
  if (request.limits.total_timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total_timeout.count()));
  if (request.limits.connect_timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect_timeout.count()));
  // Works only when the server declares a length; on_body still counts the bytes for replies that
  // do not.
  if (request.limits.max_body_bytes != 0 && request.limits.refuse_declared_oversize)
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.max_body_bytes));
  if (request.user_agent) curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent->c_str());
  // Unlike string options, lists are not copied, so `headers` and `connect_to` must live until the
  // transfer is over.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (connect_to) curl_easy_setopt(c, CURLOPT_CONNECT_TO, connect_to.get());
  if (request.proxy) curl_easy_setopt(c, CURLOPT_PROXY, request.proxy->c_str());
  // A proxy's answer to CONNECT is no part of the reply.
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate names the host; the peer check alone would accept a
  // valid certificate of some other host.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  if (request.stop_requested) {
    // Progress calls are off by default, and without this on_progress would not be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  }
  if (request.address_allowed || request.on_socket_open) {
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
  }
  if (request.on_socket_close) {
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, on_close_socket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &t);
  }
  if (request.tune_tls) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, on_tls_context);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &t);
  }

  const CURLcode rc = curl_easy_perform(c);
  // Read whatever the result, so a stopped or broken transfer still reports the status it got.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.reply.status);
  // When on_body ended the transfer, rc is an error as well; the test on reply.end keeps Stopped
  // or TooLarge from being overwritten.
  if (t.reply.end == HttpEnd::Complete && rc != CURLE_OK) {
    t.reply.end = HttpEnd::Failed;
    t.reply.fault = fault_of(rc);
    // libcurl may leave the buffer empty, and then the general text for the code is used.
    t.reply.error_text = errbuf[0] != '\0' ? errbuf : curl_easy_strerror(rc);
  }
  return std::move(t.reply);
}

// Walks from the back, so of "X: 1" and "x: 2" the answer is "2". A field that is present but
// empty gives an empty string, an absent one gives nothing.
std::optional<std::string> http_header_value(const HttpHeaders& headers, std::string_view name) {
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    if (iequals_ascii(trim_field(it->first), name)) return std::string(trim_field(it->second));
  }
  return std::nullopt;
}

}  // namespace velmo::platform
