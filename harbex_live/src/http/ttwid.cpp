#include "harbex_live/src/http/ttwid.h"

#include <boost/beast/core/string.hpp>

#include "harbex_live/src/text.h"

namespace asio = boost::asio;

namespace harbex_live {

std::optional<std::string> extract_ttwid(std::string_view set_cookie) {
  constexpr std::string_view kName = "ttwid=";
  if (!set_cookie.starts_with(kName)) return std::nullopt;
  std::string_view rest = set_cookie.substr(kName.size());
  std::string_view value = rest.substr(0, rest.find(';'));
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> ttwid_pages(const std::string& web_root, std::string_view username) {
  std::vector<std::string> pages;
  std::string_view name = bare_user_name(username);
  if (!name.empty()) pages.push_back(web_root + "@" + percent_encode(name) + "/live");
  for (const char* page : {"explore", "foryou", "login"}) pages.push_back(web_root + page);
  pages.push_back(web_root);
  return pages;
}

namespace {

std::string host_of(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == '[') {
    auto close = authority.find(']');
    return authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

bool printable_header(std::string_view value) {
  for (char ch : value) {
    auto b = static_cast<unsigned char>(ch);
    if (!(b == '\t' || (b >= 0x20 && b <= 0x7E))) return false;
  }
  return true;
}

}  // namespace

asio::awaitable<LiveResult<std::string>> fetch_ttwid(TtwidRequest request) {
  std::string_view name = bare_user_name(request.username);
  if (has_control_chars(name))
    co_return std::unexpected(TikTokLiveError::invalid_url("user name holds a control character"));
  HttpClientOptions options;
  options.user_agent = request.user_agent;
  options.proxy = request.proxy;
  options.timeout = request.timeout;
  options.follow_redirects = false;
  options.service = request.service;
  auto client = make_http_client(std::move(options));
  if (!client) co_return std::unexpected(client.error());

  std::vector<std::string> attempts;
  for (const std::string& page : ttwid_pages(request.service->web_root, name)) {
    auto response = co_await http_get(*client, page, false, request.abort);
    if (request.abort && request.abort->raised()) co_return std::unexpected(TikTokLiveError::http("request aborted"));
    if (!response) {
      attempts.push_back(page + " -> request error: " + response.error().text);
      continue;
    }
    attempts.push_back(page + " -> http " + status_text(response->status));
    for (const auto& [header, value] : response->headers) {
      if (!boost::beast::iequals(header, "set-cookie") || !printable_header(value)) continue;
      if (auto cookie = extract_ttwid(value)) co_return *cookie;
    }
  }
  std::string text = "no ttwid cookie in " + host_of(request.service->web_root) + " responses (attempts: ";
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    if (i > 0) text += ", ";
    text += attempts[i];
  }
  text += ")";
  co_return std::unexpected(TikTokLiveError::invalid(text));
}

}  // namespace harbex_live
