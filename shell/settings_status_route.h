#pragma once
// The local API row of the settings status. Its operation lives in the shell
// (it reads the client identity of the cloud side), so the shell adds the row
// to the local server's route table at start-up.
#include "platform/app.h"

namespace velmo {

// Adds GET "/api/settings/status" (query "sid") to the local API.
void add_settings_status_route(platform::App& app);

}  // namespace velmo
