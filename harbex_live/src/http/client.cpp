#include "harbex_live/src/http/client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/status.hpp>

#include "harbex_live/src/http/request_threads.h"
#include "harbex_live/src/text.h"
#include "harbex_live/src/trust_anchors.h"

namespace asio = boost::asio;

namespace harbex_live {

void AbortSignal::raise() {
  raised_.store(true, std::memory_order_release);
  std::lock_guard lock(mutex_);
  for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
}

bool AbortSignal::add_socket(int fd) {
  std::lock_guard lock(mutex_);
  if (raised()) return false;
  sockets_.push_back(fd);
  return true;
}

void AbortSignal::remove_socket(int fd) {
  std::lock_guard lock(mutex_);
  std::erase(sockets_, fd);
}

bool valid_header_value(std::string_view value) {
  for (char ch : value) {
    auto b = static_cast<unsigned char>(ch);
    if (!(b == '\t' || (b >= 0x20 && b != 0x7F))) return false;
  }
  return true;
}

std::string status_text(long status) {
  std::string out = std::to_string(status);
  if (status >= 100 && status <= 999) {
    auto reason = boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(status));
    if (reason != "<unknown-status>") {
      out += ' ';
      out.append(reason.data(), reason.size());
      return out;
    }
  }
  return out + " <unknown status code>";
}

namespace {

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool proxy_url_acceptable(const std::string& proxy) {
  CURLU* u = curl_url();
  if (u == nullptr) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, proxy.c_str(), 0) == CURLUE_OK;
  if (ok) {
    char* scheme = nullptr;
    ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok) {
      std::string s = scheme;
      ok = s == "http" || s == "https" || s == "socks4" || s == "socks4a" || s == "socks5" || s == "socks5h";
    }
    curl_free(scheme);
  }
  curl_url_cleanup(u);
  return ok;
}

// One request's working state, shared by the waiting coroutine and the thread.
struct Transfer {
  HttpClientOptions client;
  std::string url;
  bool read_body = true;
  std::shared_ptr<AbortSignal> abort;

  HttpResponse response;
  bool headers_done = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
  CURLcode code = CURLE_OK;
  std::string failure;
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    t->response.headers.clear();
    t->headers_done = false;
  } else if (line.empty()) {
    t->headers_done = true;
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view name = line.substr(0, colon);
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    t->response.headers.emplace_back(std::string(name), std::string(value));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->read_body) return 0;  // headers are all we need: stop here
  t->response.body.append(data, size * count);
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort && t->abort->raised() ? 1 : 0;
}

curl_socket_t on_open_socket(void* user, curlsocktype, struct curl_sockaddr* addr) {
  auto* t = static_cast<Transfer*>(user);
  int fd = ::socket(addr->family, addr->socktype | SOCK_CLOEXEC, addr->protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  if (t->abort && !t->abort->add_socket(fd)) {
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  return fd;
}

int on_close_socket(void* user, curl_socket_t fd) {
  auto* t = static_cast<Transfer*>(user);
  if (t->abort) t->abort->remove_socket(fd);
  return ::close(fd);
}

CURLcode on_ssl_context(CURL*, void* ssl_ctx, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!add_trust_anchors(static_cast<SSL_CTX*>(ssl_ctx), t->client.service->extra_trust_anchors_pem))
    return CURLE_OUT_OF_MEMORY;
  return CURLE_OK;
}

void run_transfer(Transfer& t) {
  if (t.abort && t.abort->raised()) {
    t.code = CURLE_ABORTED_BY_CALLBACK;
    t.failure = "request aborted";
    return;
  }
  global_init();
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    t.code = CURLE_FAILED_INIT;
    t.failure = curl_easy_strerror(t.code);
    return;
  }
  curl_slist* headers = nullptr;
  for (const std::string& h : t.client.default_headers) headers = curl_slist_append(headers, h.c_str());
  curl_slist* connect_to = nullptr;
  if (t.client.service != nullptr) {
    for (const ConnectTo& c : t.client.service->connect_to) {
      std::string entry = c.host + ":" + std::to_string(c.port) + ":" + c.to_host + ":" + std::to_string(c.to_port);
      connect_to = curl_slist_append(connect_to, entry.c_str());
    }
  }
  auto timeout_ms =
      std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(t.client.timeout).count());

  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error_buffer);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, t.client.follow_redirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<long long>(timeout_ms, 0x7FFFFFFF)));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, t.client.user_agent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &t);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, on_close_socket);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &t);
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (connect_to != nullptr) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connect_to);
  if (t.client.proxy) curl_easy_setopt(easy, CURLOPT_PROXY, t.client.proxy->c_str());
  if (t.client.service != nullptr && !t.client.service->extra_trust_anchors_pem.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, on_ssl_context);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &t);
  }

  t.code = curl_easy_perform(easy);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t.response.status);
  if (t.code == CURLE_WRITE_ERROR && !t.read_body && t.headers_done) t.code = CURLE_OK;
  if (t.code != CURLE_OK) {
    std::string text =
        t.error_buffer[0] != '\0' ? std::string(t.error_buffer) : std::string(curl_easy_strerror(t.code));
    if (t.abort && t.abort->raised()) text = "request aborted";
    if (t.client.proxy) text = redact_secret(std::move(text), url_userinfo(*t.client.proxy));
    t.failure = std::move(text);
  }
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  curl_slist_free_all(connect_to);
}

}  // namespace

LiveResult<HttpClientOptions> make_http_client(HttpClientOptions options) {
  if (!valid_header_value(options.user_agent))
    return std::unexpected(TikTokLiveError::http("builder error: failed to parse header value"));
  if (options.proxy && !proxy_url_acceptable(*options.proxy))
    return std::unexpected(TikTokLiveError::http("builder error: invalid proxy url"));
  return options;
}

asio::awaitable<std::expected<HttpResponse, HttpFailure>> http_get(const HttpClientOptions& client, std::string url,
                                                                   bool read_body, std::shared_ptr<AbortSignal> abort) {
  auto transfer = std::make_shared<Transfer>();
  transfer->client = client;
  transfer->url = std::move(url);
  transfer->read_body = read_body;
  transfer->abort = std::move(abort);

  // Every request can be aborted: by its caller, or when the process exits.
  if (!transfer->abort) transfer->abort = std::make_shared<AbortSignal>();
  global_init();

  auto executor = co_await asio::this_coro::executor;
  // Named, not a temporary inside the co_await expression: g++ 12 destroys
  // such temporaries twice.
  auto start = [transfer, executor](auto handler) {
    start_request_thread(
        executor, transfer->abort, [transfer] { run_transfer(*transfer); },
        [handler = std::move(handler), work = asio::make_work_guard(executor)]() mutable {
          auto ex = asio::get_associated_executor(handler, work.get_executor());
          asio::post(ex, std::move(handler));
          work.reset();
        });
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(start, asio::use_awaitable);

  if (transfer->code != CURLE_OK) co_return std::unexpected(HttpFailure{transfer->failure});
  co_return std::move(transfer->response);
}

}  // namespace harbex_live
