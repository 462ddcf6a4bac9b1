#pragma once
// The local API under "/api/": the one function the connection handler asks
// for every parsed request. It answers OPTIONS for any path, the API routes it
// knows, 404 {"error":"not-found"} for any other "/api/" path, and nothing for
// paths outside the API (those are pages).
#include <optional>

#include "platform/app.h"
#include "routes/local_http.h"

namespace velmo {

std::optional<LocalHttpResponse> local_api_response(platform::App& app, const LocalHttpRequest& request);

// 404 {"error":"not-found"}: the answer for an "/api/" path that no route serves.
LocalHttpResponse api_not_found_response();

}  // namespace velmo
