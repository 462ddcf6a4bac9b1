#pragma once
// The files of installed overlay packages under
// "/api/overlay-packages/assets/{id}/{version}/{path}": HTML with the package
// file policy, and in preview pages the guard that keeps the package from
// reading the real viewer joins.
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"
#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::string_view kOverlayPackageAssetPrefix = "/api/overlay-packages/assets/";

// The Content-Security-Policy of a package's HTML files.
std::string overlay_package_file_policy();

// True when the query's "token" names a stored preview token of exactly this
// package id and version (its expiry is not looked at).
bool overlay_package_asset_is_preview_request(StoreState& store, std::string_view query, std::string_view id,
                                              std::string_view version);

// The body with the preview guard before the first "</head>", or in front
// when there is none; unchanged when it is not valid UTF-8.
std::string inject_overlay_package_preview_guard(std::string_view html);

// The file; 400 "unsafe-path" for a path that is not a plain relative path
// or not among the package's signed files; nothing for every other miss.
std::optional<LocalHttpResponse> local_overlay_package_asset_response(StoreState& store,
                                                                      const LocalHttpRequest& request);

}  // namespace velmo
