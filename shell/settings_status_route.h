#pragma once
// The local API row of the settings status. Its operation lives in the shell
// (it reads the client identity of the cloud side), so the shell adds the row
// to the local server's route table at start-up.
#include <memory>

#include "platform/app.h"
#include "store/store_state.h"

namespace velmo {

// Adds GET "/api/settings/status" (query "sid") to the local API, working on `store`.
void add_settings_status_route(platform::App& app, const std::shared_ptr<StoreState>& store);

}  // namespace velmo
