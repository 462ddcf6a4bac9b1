#pragma once
// The route table of the local API: which method and path reach which
// operation. `local_api_response` asks it after answering OPTIONS; a request
// it does not match is the caller's (404 for "/api/" paths).
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "overlay_server/local_http.h"
#include "platform/app.h"

namespace velmo {

using LocalApiHandler = std::optional<LocalHttpResponse> (*)(platform::App&, const LocalHttpRequest&);

// One exact route: the method (upper case) and the decoded path, byte for byte.
struct LocalApiRow {
  std::string_view method;
  std::string_view path;
  LocalApiHandler handler;
};

// The rows of each area (one file each).
std::span<const LocalApiRow> store_api_rows();
std::span<const LocalApiRow> live_api_rows();
std::span<const LocalApiRow> overlay_api_rows();
std::span<const LocalApiRow> game_dock_api_rows();
std::span<const LocalApiRow> router_own_api_rows();
// The GET prefix route of static overlay assets.
std::optional<LocalHttpResponse> router_media_response(platform::App& app, const LocalHttpRequest& request);

// The reply of the matching route, or nothing when no route matches or the
// route found nothing to serve.
std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request);

// Rows whose operations live in layers above the local server (settings
// status, song requests, packages) are added at start-up by those layers.
using LocalApiExtraHandler = std::function<std::optional<LocalHttpResponse>(platform::App&, const LocalHttpRequest&)>;
void add_local_api_route(platform::App& app, std::string method, std::string path, LocalApiExtraHandler handler);
// A route for every path that begins with `prefix`, asked after the exact rows.
void add_local_api_prefix_route(platform::App& app, std::string method, std::string prefix,
                                LocalApiExtraHandler handler);

}  // namespace velmo
