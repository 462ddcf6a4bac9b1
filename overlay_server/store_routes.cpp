// Routes of the local store: the saved app state and preferences.
#include "game_dock/app_state.h"
#include "overlay_server/api_table.h"
#include "routes/api_route_support.h"
#include "routes/request_helpers.h"
#include "store/preferences.h"
#include "store/text.h"

namespace velmo {
namespace {

RouteReply get_state(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  // A request without "sid" is not refused here; the absent value is passed on as an empty
  // optional.
  return route_answer(get_app_state(store, query_value(req.query, "sid")));
}

RouteReply put_state(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  // An empty body would replace the session's document with nothing.
  if (trim(req.body).empty()) return route_invalid_json();
  // Parsing comes before saving, so a body that is not valid JSON leaves the stored document as it
  // was.
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  return route_answer(save_app_state(store, query_value(req.query, "sid"), *body));
}

RouteReply get_preferences(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  // Each parameter has its own default: "?key=volume" reads "volume" in "preferences", and a
  // request with neither reads the entry "key" there.
  return route_answer(get_preference(store, query_value(req.query, "namespace").value_or("preferences"),
                                     query_value(req.query, "key").value_or("key")));
}

RouteReply put_preferences(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  auto body = route_json_body(req);
  if (!body) return route_invalid_json();
  // Unlike GET and DELETE, this route takes the namespace and key from the JSON body, and the
  // query is not looked at.
  const PreferenceBody pref = local_json_preference_body(*body);
  return route_answer(set_preference(store, pref.ns, pref.key, pref.value));
}

RouteReply delete_preferences(StoreState& store, platform::App&, const LocalHttpRequest& req) {
  // These defaults have to stay equal to those in get_preferences, or the same query would read
  // one entry and delete another.
  return route_answer(delete_preference(store, query_value(req.query, "namespace").value_or("preferences"),
                                        query_value(req.query, "key").value_or("key")));
}

// The handlers share one signature so that they fit the row type, which is why each takes an App
// it leaves unnamed.
constexpr LocalApiStateRow<StoreState> kRows[] = {
    {"GET", "/api/state", get_state},
    {"PUT", "/api/state", put_state},
    {"GET", "/api/preferences", get_preferences},
    {"PUT", "/api/preferences", put_preferences},
    {"DELETE", "/api/preferences", delete_preferences},
};

}  // namespace

void add_store_routes(platform::App& app, const std::shared_ptr<StoreState>& store) {
  add_local_api_rows(app, store, kRows);
}

}  // namespace velmo
