// Routes of the live session and its feed: status, connect and disconnect,
// feed and join queries, clearing, highlights, test events and gift values.
#include "live/live_routes.h"
#include "live/feed_clear_highlight.h"
#include "live/feed_events_batch.h"
#include "live/feed_queries.h"
#include "live/gift_catalog.h"
#include "live/tiktok_connection.h"
#include "live/tiktok_test_events.h"
#include "routes/api_route_support.h"
#include "routes/api_routes.h"
#include "routes/request_helpers.h"
#include "store/json_members.h"

namespace velmo {
namespace {

// What the rows work on: the live record and the store the feed is kept in.
struct LiveRoutesState {
  // Shared ownership lets the connect handler hand copies of both pointers to the run time, where
  // they stay valid without this record.
  std::shared_ptr<StoreState> store;
  std::shared_ptr<LiveState> live;
};

RouteReply status(LiveRoutesState& state, platform::App&, const LocalHttpRequest&) {
  return route_answer(get_tiktok_status(*state.live));
}

RouteReply joins(LiveRoutesState& state, platform::App&, const LocalHttpRequest& req) {
  return route_answer(get_tiktok_joins(*state.live, query_whole_number(req.query, "since")));
}

// The feed's numbers are passed on as parsed, with no range check here, so any limit on `limit` or
// `offset` has to come from the query function.
RouteReply messages(LiveRoutesState& state, platform::App&, const LocalHttpRequest& req) {
  FeedQuery q;
  q.since = query_whole_number(req.query, "since");
  q.events = query_events(req.query);
  q.event_type = query_value(req.query, "eventType");
  q.limit = query_whole_number(req.query, "limit");
  q.offset = query_whole_number(req.query, "offset");
  return route_answer(get_tiktok_messages(*state.store, *state.live, q));
}

// The lookup passed to the batch borrows the local `query`, so it may be called only while this
// call lasts and must not be kept.
RouteReply events(LiveRoutesState& state, platform::App&, const LocalHttpRequest& req) {
  const std::string query = req.query;
  return route_answer(get_tiktok_events_batch(*state.store, *state.live,
                                              [&](std::string_view name) { return query_value(query, name); }));
}

// The catalog needs neither the live record nor the store, only the current time, and this handler
// has no failure answer.
RouteReply gift_catalog(LiveRoutesState&, platform::App& app, const LocalHttpRequest&) {
  return route_ok(native_gift_catalog(now_ms(app.clock())));
}

// The work goes through run_on_runtime, so the lambda holds its own copies of the name and both
// pointers instead of references to `state` or `req`. Only `app` is held by reference and must
// outlive the work.
RouteReply connect(LiveRoutesState& state, platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  // A body without a user name is not a malformed request: it goes on as an empty name, and
  // begin_tiktok_connect decides what to answer.
  const std::string username = json_text_member(*body, "username").value_or("");
  return route_answer(run_on_runtime(app, [&app, store = state.store, live = state.live, username] {
    return connect_tiktok(app, *live, *store, username);
  }));
}

// Unlike the status route, which answers the bare status object, this one wraps it as "ok" and
// "status", so the failure has to be turned into a reply by hand first.
RouteReply disconnect(LiveRoutesState& state, platform::App& app, const LocalHttpRequest&) {
  auto value = disconnect_tiktok(*state.live, app.clock());
  if (!value) return route_failed(value.error());
  return route_ok(nlohmann::json{{"ok", true}, {"status", *value}});
}

RouteReply clear(LiveRoutesState& state, platform::App& app, const LocalHttpRequest&) {
  return route_answer(clear_tiktok_messages(*state.store, *state.live, app.clock()));
}

RouteReply test_event(LiveRoutesState& state, platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  // The target falls back to "chat-box", while the whole body still goes along for the other
  // fields.
  const std::string target = json_text_member(*body, "target").value_or("chat-box");
  return route_answer(push_tiktok_test_event(*state.store, *state.live, app.clock(), target, *body));
}

RouteReply highlight(LiveRoutesState& state, platform::App& app, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  // The body's `message` (the entry as the page saw it) is not copied: only
  // the buffered entry with that number is.
  const std::int64_t seq = body->is_object() ? json_member_i64(*body, "seq").value_or(0) : 0;
  // A body that is not an object, or one without a usable "seq", arrives here as number 0; the
  // body `[7]`, for example, gives 0 and not 7.
  return route_answer(highlight_tiktok_message(*state.live, app.clock(), seq));
}

using Row = LocalApiStateRow<LiveRoutesState>;
constexpr Row kRows[] = {
    {"GET", "/api/tiktok/status", status},          {"GET", "/api/tiktok/joins", joins},
    {"GET", "/api/tiktok/messages", messages},      {"GET", "/api/tiktok/events", events},
    {"GET", "/api/gifts/catalog", gift_catalog},    {"POST", "/api/tiktok/connect", connect},
    {"POST", "/api/tiktok/disconnect", disconnect}, {"POST", "/api/tiktok/clear", clear},
    {"POST", "/api/tiktok/test", test_event},       {"POST", "/api/tiktok/highlight", highlight},
};

}  // namespace

void add_live_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                     const std::shared_ptr<LiveState>& live) {
  // Handlers dereference both pointers without checking them, so this test is what allows them to
  // do so.
  if (!store || !live) return;
  add_local_api_rows(app, std::make_shared<LiveRoutesState>(LiveRoutesState{store, live}), kRows);
}

}  // namespace velmo
