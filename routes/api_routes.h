#pragma once
// The route table's rows: which method and path reach which operation. Each
// area keeps its own rows and adds them at start-up, before the local server
// starts, handing its handlers the area's state record; the local server asks
// the added rows for every request.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/app.h"
#include "routes/local_http.h"

namespace velmo {

using LocalApiHandler = std::optional<LocalHttpResponse> (*)(platform::App&, const LocalHttpRequest&);

// One exact route: the method (upper case) and the decoded path, byte for byte.
struct LocalApiRow {
  std::string_view method;
  std::string_view path;
  LocalApiHandler handler;
};

// One exact route of an area whose operations work on the area's state
// record: the handler is given the record the area's rows were added with.
template <class State>
struct LocalApiStateRow {
  std::string_view method;
  std::string_view path;
  std::optional<LocalHttpResponse> (*handler)(State&, platform::App&, const LocalHttpRequest&);
};

// Routes are added at start-up by the area they belong to.
using LocalApiExtraHandler = std::function<std::optional<LocalHttpResponse>(platform::App&, const LocalHttpRequest&)>;
void add_local_api_route(platform::App& app, std::string method, std::string path, LocalApiExtraHandler handler);
// A route for every path that begins with `prefix`, asked after the exact rows.
void add_local_api_prefix_route(platform::App& app, std::string method, std::string prefix,
                                LocalApiExtraHandler handler);

// Adds each of `rows`, its handler given `state`, which the routes keep alive.
// An area without its record adds no rows.
template <class State>
void add_local_api_rows(platform::App& app, const std::shared_ptr<State>& state,
                        std::type_identity_t<std::span<const LocalApiStateRow<State>>> rows) {
  if (!state) return;
  for (const auto& row : rows) {
    add_local_api_route(app, std::string(row.method), std::string(row.path),
                        [state, handler = row.handler](platform::App& a, const LocalHttpRequest& request) {
                          return handler(*state, a, request);
                        });
  }
}
// Adds each of `rows`, whose operations need no state record of their own.
void add_local_api_rows(platform::App& app, std::span<const LocalApiRow> rows);

// The reply of the added route that matches (exact rows first, then the
// prefixes in the order they were added), with `matched` set; nothing (and
// `matched` untouched) when none matches.
std::optional<LocalHttpResponse> added_local_api_response(platform::App& app, const LocalHttpRequest& request,
                                                          bool& matched);

}  // namespace velmo
