#include "song_requests/song_request_routes.h"

#include <memory>

#include "live/song_request_hand_off.h"
#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "song_requests/playlist_actions.h"
#include "song_requests/playlist_store.h"
#include "song_requests/song_request_parser.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_test_trigger.h"
#include "store/json_members.h"

namespace velmo {
namespace {

using nlohmann::json;

// The largest valid request of these routes (the settings with their prompt
// and prefixes, or an entry with its texts) stays far below this.
constexpr std::size_t kSongRequestBodyLimit = std::size_t{64} * 1024;

// The records the routes work on, given to them when they are added.
struct SongRouteState {
  std::shared_ptr<StoreState> store;
  std::shared_ptr<SongRequestsState> songs;
};

using SongRouteHandler = RouteReply (*)(SongRouteState&, platform::App&, const LocalHttpRequest&);

// The route's handler, for a body within the limit.
template <SongRouteHandler handler>
RouteReply limited(SongRouteState& state, platform::App& app, const LocalHttpRequest& req) {
  if (req.body.size() > kSongRequestBodyLimit) return route_too_large();
  return handler(state, app, req);
}

// 200 with the value, or 400 {"error", "ok": false} with the failure's text.
RouteReply ok_or_bad_request(const DResult<json>& result) {
  if (!result) return route_bad_request(result.error().display());
  return route_ok(*result);
}

// {"ok": true, name: the value}, or the failure unchanged.
DResult<json> ok_with(const char* name, DResult<json> result) {
  if (!result) return result;
  return json{{"ok", true}, {name, std::move(*result)}};
}

RouteReply get_playlist(SongRouteState& state, platform::App&, const LocalHttpRequest&) {
  return route_answer(song_request_store_value(*state.store));
}

RouteReply clear_playlist(SongRouteState& state, platform::App&, const LocalHttpRequest&) {
  return route_answer(ok_with("state", clear_song_request_store(*state.store, *state.songs)));
}

// The request of the manual add route. A page may place an entry only as
// "waiting" or "candidate", so that no entry gets past the playlist cap.
SongRequestInput manual_request(const json& body) {
  const auto text = [&](const char* name, const char* fallback) {
    return json_text_member(body, name).value_or(fallback);
  };
  std::string status = text("status", "waiting");
  if (status != "waiting" && status != "candidate") status = "waiting";
  return SongRequestInput{
      text("title", ""),           text("artist", ""),       text("username", "host"), text("displayName", "Host"),
      text("profileImageUrl", ""), text("source", "manual"), std::move(status),        std::nullopt,
      text("originalComment", "")};
}

RouteReply add_request(SongRouteState& state, platform::App&, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  auto item = add_song_request_item(*state.store, *state.songs, manual_request(*body));
  if (!item) return route_bad_request(item.error().display());
  auto playlist = song_request_store_value(*state.store);
  if (!playlist) return route_failed(playlist.error());
  return route_ok(json{{"item", std::move(*item)}, {"ok", true}, {"state", std::move(*playlist)}});
}

RouteReply change_request(SongRouteState& state, platform::App&, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  return ok_or_bad_request(ok_with("state", mutate_song_request_store(*state.store, *state.songs, *body)));
}

RouteReply get_settings(SongRouteState& state, platform::App&, const LocalHttpRequest&) {
  auto settings = song_request_settings(*state.store, *state.songs);
  if (!settings) return route_failed(settings.error());
  return route_ok(public_song_request_settings(*state.store, *settings));
}

RouteReply put_settings(SongRouteState& state, platform::App&, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  return ok_or_bad_request(ok_with("settings", update_song_request_settings(*state.store, *state.songs, *body)));
}

RouteReply delete_settings(SongRouteState& state, platform::App&, const LocalHttpRequest&) {
  return ok_or_bad_request(ok_with("settings", delete_song_request_ai_key(*state.store, *state.songs)));
}

RouteReply run_test_trigger(SongRouteState& state, platform::App& app, const LocalHttpRequest&) {
  return ok_or_bad_request(test_song_request_parser(app, state.store, state.songs));
}

constexpr LocalApiStateRow<SongRouteState> kRows[] = {
    {"GET", "/api/song-requests", limited<get_playlist>},
    {"POST", "/api/song-requests", limited<add_request>},
    {"PATCH", "/api/song-requests", limited<change_request>},
    {"DELETE", "/api/song-requests", limited<clear_playlist>},
    {"GET", "/api/song-requests/settings", limited<get_settings>},
    {"PUT", "/api/song-requests/settings", limited<put_settings>},
    {"DELETE", "/api/song-requests/settings", limited<delete_settings>},
    {"POST", "/api/song-requests/test", limited<run_test_trigger>},
};

}  // namespace

void install_song_request_service(platform::App& app, const std::shared_ptr<StoreState>& store,
                                  const std::shared_ptr<SongRequestsState>& songs) {
  if (store && songs) {
    add_local_api_rows(app, std::make_shared<SongRouteState>(SongRouteState{store, songs}), kRows);
  }
  // Every new live feed entry; the feed ignores what the parser answers.
  app.manage(std::make_shared<SongRequestHandOff>(SongRequestHandOff{[](platform::App& a, const json& entry) {
    auto store = a.state<StoreState>();
    auto songs = a.state<SongRequestsState>();
    if (store && songs) (void)process_song_request_comment(*store, *songs, entry);
  }}));
}

}  // namespace velmo
