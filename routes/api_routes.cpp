/*
 * Keeps a table of routes in the application's state and answers requests from it. Registration
 * writes the table under an exclusive lock; lookup searches it under a shared one and calls the
 * handler it found after letting go. Exact rows win over prefixes.
 */
#include "routes/api_routes.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <tuple>
#include <vector>

namespace velmo {
namespace {

// Rows added by upper layers, registered with the application.
struct LocalApiExtraRoutes {
  // Guards both rows and prefixes.
  std::shared_mutex m;
  std::map<std::pair<std::string, std::string>, LocalApiExtraHandler> rows;
  // (method, path prefix, handler), asked in the order they were added.
  std::vector<std::tuple<std::string, std::string, LocalApiExtraHandler>> prefixes;
};

std::shared_ptr<LocalApiExtraRoutes> extra_routes(platform::App& app) {
  return app.state_or_default<LocalApiExtraRoutes>();
}

}  // namespace

void add_local_api_route(platform::App& app, std::string method, std::string path, LocalApiExtraHandler handler) {
  auto extra = extra_routes(app);
  std::unique_lock lk(extra->m);
  // Adding the same method and path again replaces the earlier handler, while a repeated prefix is
  // appended and the first one added keeps winning.
  extra->rows[{std::move(method), std::move(path)}] = std::move(handler);
}

void add_local_api_rows(platform::App& app, std::span<const LocalApiRow> rows) {
  for (const auto& row : rows) add_local_api_route(app, std::string(row.method), std::string(row.path), row.handler);
}

void add_local_api_prefix_route(platform::App& app, std::string method, std::string prefix,
                                LocalApiExtraHandler handler) {
  auto extra = extra_routes(app);
  std::unique_lock lk(extra->m);
  extra->prefixes.emplace_back(std::move(method), std::move(prefix), std::move(handler));
}

std::optional<LocalHttpResponse> added_local_api_response(platform::App& app, const LocalHttpRequest& request,
                                                          bool& matched) {
  auto extra = app.state<LocalApiExtraRoutes>();
  if (!extra) return std::nullopt;
  // A copy, so that the handler runs without the lock: it may then add routes itself without
  // deadlock, and a slow one does not hold up registration.
  LocalApiExtraHandler handler;
  {
    std::shared_lock lk(extra->m);
    auto it = extra->rows.find({request.method, request.path});
    if (it != extra->rows.end()) handler = it->second;
    for (auto p = extra->prefixes.begin(); !handler && p != extra->prefixes.end(); ++p) {
      const auto& [method, prefix, prefix_handler] = *p;
      if (method == request.method && request.path.starts_with(prefix)) handler = prefix_handler;
    }
  }
  if (!handler) return std::nullopt;
  // Set before the call, so a handler that returns nothing can still be told from a path without a
  // route.
  matched = true;
  return handler(app, request);
}

}  // namespace velmo
