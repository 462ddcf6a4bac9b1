#pragma once
// The route the router answers from files itself: the media file of a
// static overlay item named in the saved app state.
#include <optional>
#include <string_view>

#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::string_view kStaticOverlayAssetPrefix = "/api/static-overlay/asset/";

// GET "/api/static-overlay/asset/<item id>?sid=": the first item of the
// session's "staticOverlay.items" with that id and a text "sourcePath": a
// plain file name is an upload's name in "assets/static-overlays/<session>",
// anything else the file's path. Only
// files whose real path lies under the data folder's "assets" and whose
// extension is a media type are served; anything else is nothing (not found).
// A failing app state read is an error text.
std::optional<LocalHttpResponse> local_static_overlay_asset(StoreState& store, const LocalHttpRequest& request);

}  // namespace velmo
