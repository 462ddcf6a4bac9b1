#pragma once
// The live session's rows of the local API: the connection, the feeds and
// their queries, the gift catalog and the test events.
#include <memory>

#include "live/live_state.h"
#include "platform/app.h"
#include "store/store_state.h"

namespace velmo {

// Adds the rows to the local API, their handlers given the live record and
// the store the feed is kept in. Without both no rows are added.
void add_live_routes(platform::App& app, const std::shared_ptr<StoreState>& store,
                     const std::shared_ptr<LiveState>& live);

}  // namespace velmo
