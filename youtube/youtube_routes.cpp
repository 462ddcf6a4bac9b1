/*
 * Registers the player's HTTP routes and ties each to one operation. A handler parses the body
 * where it needs one, calls the operation and turns its result into a reply through one of two
 * helpers. The helpers differ only on failure: one gives no reply, the other answers 500 with the
 * error text. The handlers keep references to the two state objects and receive the application
 * anew with each request.
 */
#include "youtube/youtube_routes.h"

#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "youtube/youtube_media_routes.h"
#include "youtube/youtube_player.h"
#include "youtube/youtube_queue.h"

namespace velmo {
namespace {

using nlohmann::json;

// Routes whose failure has no answer of its own: the request goes on to the
// server's handling of paths outside the API.
RouteReply ok_or_fall_through(const DResult<json>& result) {
  // A report refused with a "skipped" code is not a failure here; it arrives as a value and is
  // answered as ok.
  if (!result) return std::nullopt;
  return route_ok(*result);
}

// Routes that answer a failure with 500 and its text.
RouteReply ok_or_failed(const DResult<json>& result) {
  // Used by the two routes that resolve a track, where the failure text tells the requester why
  // nothing was queued.
  if (!result) return route_failed(result.error());
  return route_ok(*result);
}

}  // namespace

void install_youtube_routes(platform::App& app, StoreState& store, YouTubeState& youtube) {
  add_local_api_route(app, "GET", "/api/youtube/queue", [&youtube](platform::App&, const LocalHttpRequest&) {
    return ok_or_fall_through(youtube_native_state(youtube));
  });
  add_local_api_route(app, "POST", "/api/youtube/queue",
                      [&store, &youtube](platform::App& a, const LocalHttpRequest& req) -> RouteReply {
                        auto body = route_json_body(req);
                        // Unparsable JSON is answered before the operation runs, so the queue is
                        // not touched.
                        if (!body) return route_invalid_json();
                        return ok_or_failed(enqueue_youtube_native(a, store, youtube, *body));
                      });
  // Passing false drops only the waiting tracks; the current one stays.
  add_local_api_route(app, "DELETE", "/api/youtube/queue", [&youtube](platform::App& a, const LocalHttpRequest&) {
    return ok_or_fall_through(clear_youtube_native(youtube, a.clock(), false));
  });
  // Skips to the next track without the checks an "ended" report must pass. On an empty queue it
  // leaves no current track.
  add_local_api_route(app, "PATCH", "/api/youtube/queue", [&youtube](platform::App& a, const LocalHttpRequest&) {
    return ok_or_fall_through(advance_youtube_native(youtube, a.clock()));
  });
  // Passing true also drops the current track and resets its status.
  add_local_api_route(app, "POST", "/api/youtube/queue/stop", [&youtube](platform::App& a, const LocalHttpRequest&) {
    return ok_or_fall_through(clear_youtube_native(youtube, a.clock(), true));
  });
  // A comment that does not trigger the command still gets an ok reply, with its skip code in the
  // body.
  add_local_api_route(app, "POST", "/api/youtube/test-comment",
                      [&store, &youtube](platform::App& a, const LocalHttpRequest& req) -> RouteReply {
                        auto body = route_json_body(req);
                        if (!body) return route_invalid_json();
                        return ok_or_failed(enqueue_youtube_comment_native(a, store, youtube, *body));
                      });
  add_local_api_route(app, "POST", "/api/youtube/player",
                      [&youtube](platform::App& a, const LocalHttpRequest& req) -> RouteReply {
                        auto body = route_json_body(req);
                        if (!body) return route_invalid_json();
                        return ok_or_fall_through(update_youtube_player_native(youtube, a.clock(), *body));
                      });
  add_local_api_route(app, "GET", "/api/youtube/player/visuals", [&youtube](platform::App&, const LocalHttpRequest&) {
    return ok_or_fall_through(get_youtube_player_visuals_native(youtube));
  });
  // Registered by prefix because the file name follows it in the path; the handler cuts off the
  // same constant, so both must stay equal.
  add_local_api_prefix_route(
      app, "GET", std::string(kYouTubeAudioPrefix),
      [&store](platform::App&, const LocalHttpRequest& req) { return youtube_audio_response(store, req); });
  add_local_api_prefix_route(
      app, "GET", std::string(kYouTubeThumbPrefix),
      [&store](platform::App&, const LocalHttpRequest& req) { return youtube_thumbnail_response(store, req); });
}

}  // namespace velmo
