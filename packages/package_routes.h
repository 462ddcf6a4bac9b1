#pragma once
// The local API routes of the overlay packages, added to the local server's
// route table at start-up.
#include "platform/app.h"

namespace velmo {

// GET "/api/overlay-packages/catalog".
void add_overlay_package_routes(platform::App& app);

}  // namespace velmo
