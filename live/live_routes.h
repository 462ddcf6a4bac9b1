#pragma once
// The live session's rows of the local API: the connection, the feeds and
// their queries, the gift catalog and the test events.
#include "platform/app.h"

namespace velmo {

// Adds the rows to the local API.
void add_live_routes(platform::App& app);

}  // namespace velmo
