#pragma once
// The route table's rows: which method and path reach which operation. Each
// area keeps its own rows (a fixed table, or rows added at start-up by the
// areas above the local server); the local server asks them in turn.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// The reply of the row of `rows` that matches the request's method and path,
// with `matched` set; nothing (and `matched` untouched) when none matches.
std::optional<LocalHttpResponse> local_api_row_response(std::span<const LocalApiRow> rows, bool& matched,
                                                        platform::App& app, const LocalHttpRequest& request);

// Rows whose operations live in layers above the local server (settings
// status, song requests, packages, the YouTube player) are added at start-up
// by those layers.
using LocalApiExtraHandler = std::function<std::optional<LocalHttpResponse>(platform::App&, const LocalHttpRequest&)>;
void add_local_api_route(platform::App& app, std::string method, std::string path, LocalApiExtraHandler handler);
// A route for every path that begins with `prefix`, asked after the exact rows.
void add_local_api_prefix_route(platform::App& app, std::string method, std::string prefix,
                                LocalApiExtraHandler handler);

// The reply of the added route that matches (exact rows first, then the
// prefixes in the order they were added), with `matched` set; nothing (and
// `matched` untouched) when none matches.
std::optional<LocalHttpResponse> added_local_api_response(platform::App& app, const LocalHttpRequest& request,
                                                          bool& matched);

}  // namespace velmo
