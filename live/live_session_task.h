#pragma once
// The live session task: one per connect with a user name. It connects the
// live client, takes its events one at a time in arrival order, checks its
// generation before each, runs gifts through the streak tracker and hands
// every event to the handling; at the end of its stream it records the end
// for its own generation.
#include <cstdint>
#include <string>

#include "shell/platform/app.h"

namespace velmo {

// Starts the task on the application's run time; nobody waits for it.
void start_live_session_task(platform::App& app, std::string username, std::uint64_t generation);

}  // namespace velmo
