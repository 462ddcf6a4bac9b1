#pragma once
// The shell's lines in the local server's log ("overlay-server.log").
#include <string_view>

#include "shell/platform/app.h"

namespace velmo {

// Appends "<now ms> <message>\n" to the local server's log; never fails
// towards the caller.
void log_to_overlay_server(platform::App& app, std::string_view message);

}  // namespace velmo
