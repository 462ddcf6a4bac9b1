#pragma once
// The session cookie: walks a few pages of the service's web front with
// redirects off until one sets the "ttwid" cookie.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/errors.h"
#include "harbex_live/src/http/client.h"

namespace harbex_live {

// The value of a Set-Cookie text that sets "ttwid", or nothing.
std::optional<std::string> extract_ttwid(std::string_view set_cookie);

// The pages the cookie walk asks, in order (four or five).
std::vector<std::string> ttwid_pages(const std::string& web_root, std::string_view username);

struct TtwidRequest {
  std::string username;
  std::string user_agent;
  std::optional<std::string> proxy;
  Duration timeout = std::chrono::seconds(10);
  const LiveServiceSettings* service = nullptr;
  std::shared_ptr<AbortSignal> abort;
};

boost::asio::awaitable<LiveResult<std::string>> fetch_ttwid(TtwidRequest request);

}  // namespace harbex_live
