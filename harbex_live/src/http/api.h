#pragma once
// The room lookup: finds the id of a streamer's current live room on the
// service's web front.
#include <optional>
#include <string>
#include <tuple>

#include <boost/asio/awaitable.hpp>

#include "harbex_live/src/config.h"
#include "harbex_live/src/errors.h"
#include "harbex_live/src/http/client.h"

namespace harbex_live {

// What the room lookup needs; `service` names the web root and how to reach it.
struct FetchParams {
  std::optional<std::string> cookie;
  std::optional<std::string> user_agent;
  std::optional<std::string> proxy;
  std::optional<std::string> language;
  std::optional<std::string> region;
  Duration timeout = std::chrono::seconds(10);
  const LiveServiceSettings* service = nullptr;

  // (language, region, "language-region"); reads the system locale every time.
  std::tuple<std::string, std::string, std::string> resolve_locale() const;
};

// The lookup client: Referer the web root, then the cookie when given.
LiveResult<HttpClientOptions> build_client(const FetchParams& params);

// The room lookup URL for a bare user name (every inserted value
// percent-encoded).
std::string room_lookup_url(const std::string& web_root, const std::string& name, const std::string& language,
                            const std::string& browser_language, const std::string& region);

// Looks up the live room of `username`; gives the room id text.
boost::asio::awaitable<LiveResult<std::string>> fetch_room_id(const FetchParams& params, std::string username);

// Reads a room lookup answer (the body as received).
LiveResult<std::string> parse_room_answer(const std::string& body, const std::string& name);

}  // namespace harbex_live
