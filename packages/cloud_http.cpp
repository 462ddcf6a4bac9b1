/*
 * Sends the cloud GET requests: cloud_http_client settles the limits and permitted schemes, and
 * cloud_get applies them to one request after adding the query and headers. A failure to build the
 * URL or to complete the exchange comes back as an Http error. An HTTP status such as 404 is an
 * ordinary reply, so callers have to check it themselves.
 */
#include "packages/cloud_http.h"

#include <boost/url/encode.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <boost/url/url.hpp>

#include "harbex_live/src/http/client.h"
#include "packages/cloud_identity.h"
#include "platform/http_request.h"
#include "store/text.h"

namespace velmo {
namespace {

DResult<std::string> url_with_query(const std::string& url,
                                    const std::vector<std::pair<std::string, std::string>>& query) {
  // Without pairs the URL is passed on exactly as given, neither parsed nor re-encoded here.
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
  // Plain http is permitted only when the base URL itself uses it; a base without "://" leaves the
  // https default.
  if (const auto colon = base.find("://"); colon != std::string::npos) {
    const std::string scheme = ascii_lower(base.substr(0, colon));
    if (scheme == "http") client.protocols = "https,http";
  }
  return client;
}

DResult<CloudHttpReply> cloud_get(const CloudHttpClient& client, const std::string& url,
                                  const std::vector<std::pair<std::string, std::string>>& query,
                                  const std::vector<std::string>& headers) {
  auto full = url_with_query(url, query);
  if (!full) return fail(full.error());
  platform::HttpRequest request;
  request.url = std::move(*full);
  for (const auto& h : headers) {
    // libcurl drops a header written "Name:" with nothing after it; "Name;"
    // sends it with an empty value.
    const auto colon = h.find(':');
    // "If-None-Match: " becomes "If-None-Match;", while a line without a colon is passed on
    // unchanged.
    const bool empty = colon != std::string::npos && trim_header_value(std::string_view(h).substr(colon + 1)).empty();
    request.headers.push_back(empty ? h.substr(0, colon) + ";" : h);
  }
  request.limits.total_timeout = client.total_timeout;
  request.follow_redirects = true;
  request.max_redirects = client.max_redirects;
  // The comparison is with the exact text, so "https,http" leaves this restriction off.
  request.https_only = client.protocols == "https";
  platform::HttpReply reply = platform::run_http_request(request);
  // An exchange that broke off is an error even if a status had arrived, so a partial body is not
  // handed out as a reply.
  if (reply.end != platform::HttpEnd::Complete) return fail(DesktopError::http(reply.error_text));
  return CloudHttpReply{reply.status, platform::http_header_value(reply.headers, "etag"), std::move(reply.body)};
}

std::string http_status_text(long status) { return harbex_live::status_text(status); }

}  // namespace velmo
