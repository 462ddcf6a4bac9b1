/*
 * Connects the local "/api/youtube" paths to the functions of the YouTube queue and player. A
 * handler reads the JSON body where its route takes one, fetches the records it needs from the
 * application, calls one function and turns the result into a reply. Failures go two ways: the two
 * routes that add a track answer with the error's text, while the others return no reply. The
 * handlers keep no state of their own.
 */
#include "song_requests/youtube_routes.h"

#include "overlay_server/api_route_support.h"
#include "overlay_server/api_routes.h"
#include "song_requests/song_requests_state.h"
#include "song_requests/youtube_player.h"
#include "song_requests/youtube_queue.h"

namespace velmo {
namespace {

using nlohmann::json;

// Routes whose failure has no answer of its own: the request goes on to the
// server's handling of paths outside the API.
RouteReply ok_or_fall_through(const YouTubeResult<json>& result) {
  // An empty RouteReply means "not answered here", so the error's text is dropped and does not
  // reach the caller.
  if (!result) return std::nullopt;
  return route_ok(*result);
}

// Routes that answer a failure with 500 and its text.
RouteReply ok_or_failed(const YouTubeResult<json>& result) {
  if (!result) return route_failed(result.error());
  return route_ok(*result);
}

RouteReply get_queue(platform::App& app, const LocalHttpRequest&) {
  auto* songs = route_state<SongRequestsState>(app);
  if (!songs) return route_not_ready();
  return ok_or_fall_through(youtube_native_state(*songs));
}

RouteReply add_to_queue(platform::App& app, const LocalHttpRequest& req) {
  // The body is checked before the records, so a malformed request is reported as such even while
  // the program is not ready.
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  auto* store = route_state<StoreState>(app);
  auto* songs = route_state<SongRequestsState>(app);
  if (!store || !songs) return route_not_ready();
  return ok_or_failed(enqueue_youtube_native(app, *store, *songs, *body));
}

// Shared by two routes that differ only in `stop`: DELETE on the queue passes false, POST to
// "/queue/stop" passes true. The flag is handed on unchanged.
RouteReply clear_queue(platform::App& app, bool stop) {
  auto* songs = route_state<SongRequestsState>(app);
  if (!songs) return route_not_ready();
  return ok_or_fall_through(clear_youtube_native(*songs, app.clock(), stop));
}

RouteReply advance_queue(platform::App& app, const LocalHttpRequest&) {
  auto* songs = route_state<SongRequestsState>(app);
  if (!songs) return route_not_ready();
  return ok_or_fall_through(advance_youtube_native(*songs, app.clock()));
}

// Takes the same steps as add_to_queue but passes the body on as a comment rather than as a queue
// entry. It needs the store as well as the song record.
RouteReply test_comment(platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  auto* store = route_state<StoreState>(app);
  auto* songs = route_state<SongRequestsState>(app);
  if (!store || !songs) return route_not_ready();
  return ok_or_failed(enqueue_youtube_comment_native(app, *store, *songs, *body));
}

// Needs the song record and the clock but not the store, so it can answer while the store is not
// registered.
RouteReply player_report(platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  auto* songs = route_state<SongRequestsState>(app);
  if (!songs) return route_not_ready();
  return ok_or_fall_through(update_youtube_player_native(*songs, app.clock(), *body));
}

RouteReply player_visuals(platform::App& app, const LocalHttpRequest&) {
  auto* songs = route_state<SongRequestsState>(app);
  if (!songs) return route_not_ready();
  return ok_or_fall_through(get_youtube_player_visuals_native(*songs));
}

}  // namespace

// One path serves four methods: GET reads the queue, POST adds, DELETE clears and PATCH advances.
// The lambdas exist because a handler takes only the application and the request, so the value of
// `stop` has to be fixed at registration.
void install_youtube_routes(platform::App& app) {
  add_local_api_route(app, "GET", "/api/youtube/queue", get_queue);
  add_local_api_route(app, "POST", "/api/youtube/queue", add_to_queue);
  add_local_api_route(app, "DELETE", "/api/youtube/queue",
                      [](platform::App& a, const LocalHttpRequest&) { return clear_queue(a, false); });
  add_local_api_route(app, "PATCH", "/api/youtube/queue", advance_queue);
  add_local_api_route(app, "POST", "/api/youtube/queue/stop",
                      [](platform::App& a, const LocalHttpRequest&) { return clear_queue(a, true); });
  add_local_api_route(app, "POST", "/api/youtube/test-comment", test_comment);
  add_local_api_route(app, "POST", "/api/youtube/player", player_report);
  add_local_api_route(app, "GET", "/api/youtube/player/visuals", player_visuals);
}

}  // namespace velmo
