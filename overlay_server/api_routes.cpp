/*
 * Finds the handler for a request by method and path. The fixed tables are searched first, then
 * exact rows added at run time, then added prefixes, and finally the static overlay assets. The
 * first match ends the search even if its handler returns nothing, so later routes cannot replace
 * a built-in one. Added routes live in a record of the application guarded by a shared mutex,
 * which registration takes exclusively and lookups take shared.
 */
#include "overlay_server/api_routes.h"

#include <array>
#include <map>
#include <memory>
#include <shared_mutex>
#include <tuple>
#include <vector>

#include "overlay_server/media_routes.h"

namespace velmo {
namespace {

// Rows added by upper layers, registered with the application.
struct LocalApiExtraRoutes {
  std::shared_mutex m;
  std::map<std::pair<std::string, std::string>, LocalApiExtraHandler> rows;
  // (method, path prefix, handler), asked in the order they were added.
  std::vector<std::tuple<std::string, std::string, LocalApiExtraHandler>> prefixes;
};

// HEAD passes this check but is not turned into GET, so it needs rows of its own.
bool is_routed_method(std::string_view m) {
  return m == "GET" || m == "PUT" || m == "POST" || m == "PATCH" || m == "DELETE" || m == "HEAD";
}

std::optional<LocalHttpResponse> find_row(std::span<const LocalApiRow> rows, bool& matched, platform::App& app,
                                          const LocalHttpRequest& request) {
  for (const auto& row : rows) {
    if (row.method == request.method && row.path == request.path) {
      // Tells a route that had nothing to serve from no route at all, since both come back as an
      // empty optional.
      matched = true;
      return row.handler(app, request);
    }
  }
  return std::nullopt;
}

std::shared_ptr<LocalApiExtraRoutes> extra_routes(platform::App& app) {
  return app.state_or_default<LocalApiExtraRoutes>();
}

}  // namespace

void add_local_api_route(platform::App& app, std::string method, std::string path, LocalApiExtraHandler handler) {
  auto extra = extra_routes(app);
  std::unique_lock lk(extra->m);
  // Adding the same method and path again replaces the earlier handler.
  extra->rows[{std::move(method), std::move(path)}] = std::move(handler);
}

void add_local_api_prefix_route(platform::App& app, std::string method, std::string prefix,
                                LocalApiExtraHandler handler) {
  auto extra = extra_routes(app);
  std::unique_lock lk(extra->m);
  // Nothing is replaced or sorted here: if "/a" is added before "/a/b" for the same method, "/a"
  // also takes the requests meant for "/a/b".
  extra->prefixes.emplace_back(std::move(method), std::move(prefix), std::move(handler));
}

std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request) {
  if (!is_routed_method(request.method)) return std::nullopt;
  bool matched = false;
  for (auto rows :
       {store_api_rows(), live_api_rows(), overlay_api_rows(), game_dock_api_rows(), router_own_api_rows()}) {
    auto reply = find_row(rows, matched, app, request);
    if (matched) return reply;
  }
  if (auto extra = app.state<LocalApiExtraRoutes>()) {
    // The handler is copied out and called after the lock is released. A slow handler then does
    // not block registration, and one that adds a route does not deadlock on this mutex.
    LocalApiExtraHandler handler;
    {
      std::shared_lock lk(extra->m);
      auto it = extra->rows.find({request.method, request.path});
      if (it != extra->rows.end()) handler = it->second;
    }
    if (handler) return handler(app, request);
    {
      std::shared_lock lk(extra->m);
      for (const auto& [method, prefix, prefix_handler] : extra->prefixes) {
        if (method == request.method && request.path.starts_with(prefix)) {
          handler = prefix_handler;
          break;
        }
      }
    }
    if (handler) return handler(app, request);
  }
  // Prefix routes (GET only); the remainder after the prefix may be empty.
  if (request.method != "GET") return std::nullopt;
  const auto& path = request.path;
  if (path.starts_with(kStaticOverlayAssetPrefix)) return router_media_response(app, request);
  return std::nullopt;
}

}  // namespace velmo
