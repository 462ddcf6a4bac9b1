#pragma once
// The local API routes of the cloud subsystem, added to the local server's
// route table at start-up.
#include "packages/release_check.h"
#include "platform/app.h"

namespace velmo {

// GET "/api/overlay-packages/catalog", POST "/api/overlay-packages/sync",
// GET "/api/releases/latest" (sending `defaults` for what the query leaves
// out), GET "/api/overlay-packages/session" and the package files under
// GET "/api/overlay-packages/assets/".
void add_overlay_package_routes(platform::App& app, ReleaseCheckDefaults defaults);

}  // namespace velmo
