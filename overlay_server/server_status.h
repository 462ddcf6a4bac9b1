#pragma once
// The local server's status (listening or not, last error), the command
// `get_local_domain_status` that tells pages where the server is reached, and
// the server log "overlay-server.log" (one line per event: time in ms, blank,
// message).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app.h"

namespace velmo {

// Replaces both fields under the `overlay_server` lock; a broken lock changes nothing.
void set_overlay_server_status(platform::App& app, bool running, std::string last_error);

// {"active","domain","fallbackOrigin","lastError","origin","port"}; never fails.
nlohmann::json get_local_domain_status(platform::App& app);

// Appends one line to the log in the data folder (the executable's folder
// before the state is registered). Never fails; failures are ignored.
void write_overlay_server_log(platform::App& app, std::string_view message);
// The same, telling whether the line was written.
bool append_overlay_server_log(platform::App& app, std::string_view message);

}  // namespace velmo
