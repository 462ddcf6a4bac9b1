#pragma once
// The local API routes of the cloud subsystem, added to the local server's
// route table at start-up.
#include <memory>

#include "packages/release_check.h"
#include "platform/app.h"
#include "store/store_state.h"

namespace velmo {

// GET "/api/overlay-packages/catalog", POST "/api/overlay-packages/sync",
// GET "/api/releases/latest" (sending `defaults` for what the query leaves
// out), GET "/api/overlay-packages/session" and the package files under
// GET "/api/overlay-packages/assets/". The catalog, release and file routes
// work on `store`, given to them here.
void add_overlay_package_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                                ReleaseCheckDefaults defaults);

}  // namespace velmo
