#pragma once
// The local API's route table: the rows of each area, asked in turn after
// `local_api_response` has answered OPTIONS; a request it does not match is
// the caller's (404 for "/api/" paths).
#include <optional>
#include <span>

#include "platform/app.h"
#include "routes/api_routes.h"
#include "routes/local_http.h"

namespace velmo {

// The rows the local server keeps itself (one file each).
std::span<const LocalApiRow> store_api_rows();
std::span<const LocalApiRow> overlay_api_rows();
std::span<const LocalApiRow> router_own_api_rows();
// The GET prefix route of static overlay assets.
std::optional<LocalHttpResponse> router_media_response(platform::App& app, const LocalHttpRequest& request);

// The reply of the matching route, or nothing when no route matches or the
// route found nothing to serve.
std::optional<LocalHttpResponse> local_api_table_response(platform::App& app, const LocalHttpRequest& request);

}  // namespace velmo
