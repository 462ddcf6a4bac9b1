#include "packages/cloud_http.h"

#include <curl/curl.h>

#include <memory>

#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <boost/url/url.hpp>

#include "harbex_live/src/http/client.h"
#include "packages/cloud_identity.h"
#include "platform/curl_global.h"
#include "store/text.h"

namespace velmo {
namespace {

struct Transfer {
  std::optional<std::string> etag;
  std::string body;
};

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    t.etag.reset();  // a new response head (after a redirect or a 100)
    return size * n;
  }
  if (const auto etag = header_line_value(line, "etag")) t.etag = std::string(*etag);
  return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  static_cast<Transfer*>(user)->body.append(data, size * n);
  return size * n;
}

DResult<std::string> url_with_query(const std::string& url,
                                    const std::vector<std::pair<std::string, std::string>>& query) {
  if (query.empty()) return url;
  auto parsed = boost::urls::parse_uri_reference(url);
  if (!parsed) return fail(DesktopError::http("builder error: " + parsed.error().message()));
  boost::urls::url u(*parsed);
  // Form encoding: unreserved characters stay, a blank becomes "+".
  boost::urls::encoding_opts form;
  form.space_as_plus = true;
  std::string encoded(u.encoded_query());
  for (const auto& [k, v] : query) {
    if (!encoded.empty()) encoded += '&';
    encoded += boost::urls::encode(k, boost::urls::unreserved_chars, form);
    encoded += '=';
    encoded += boost::urls::encode(v, boost::urls::unreserved_chars, form);
  }
  u.set_encoded_query(encoded);
  return std::string(u.buffer());
}

}  // namespace

DResult<CloudHttpClient> cloud_http_client() {
  CloudHttpClient client;
  const std::string base = cloud_base_url();
  if (const auto colon = base.find("://"); colon != std::string::npos) {
    const std::string scheme = ascii_lower(base.substr(0, colon));
    if (scheme == "http") client.protocols = "https,http";
  }
  return client;
}

DResult<CloudHttpReply> cloud_get(const CloudHttpClient& client, const std::string& url,
                                  const std::vector<std::pair<std::string, std::string>>& query,
                                  const std::vector<std::string>& headers) {
  platform::ensure_curl_global();
  auto full = url_with_query(url, query);
  if (!full) return fail(full.error());
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fail(DesktopError::http("failed to build the HTTP client"));
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr, curl_slist_free_all);
  for (const auto& h : headers) {
    // libcurl drops a header written "Name:" with nothing after it; "Name;"
    // sends it with an empty value.
    const auto colon = h.find(':');
    const bool empty = colon != std::string::npos && trim_header_value(std::string_view(h).substr(colon + 1)).empty();
    const std::string line = empty ? h.substr(0, colon) + ";" : h;
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (next == nullptr) return fail(DesktopError::http("failed to build the request headers"));
    (void)list.release();
    list.reset(next);
  }
  Transfer t;
  char errbuf[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, full->c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(client.total_timeout.count()));
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, client.max_redirects);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, client.protocols.c_str());
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, client.protocols.c_str());
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) return fail(DesktopError::http(errbuf[0] ? errbuf : curl_easy_strerror(rc)));
  CloudHttpReply reply;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.etag = std::move(t.etag);
  reply.body = std::move(t.body);
  return reply;
}

std::string http_status_text(long status) { return harbex_live::status_text(status); }

}  // namespace velmo
