#pragma once
// The live session task: one per connect with a user name. It connects the
// live client, takes its events one at a time in arrival order, checks its
// generation before each, runs gifts through the streak tracker and hands
// every event to the handling; at the end of its stream it records the end
// for its own generation.
#include <cstdint>
#include <string>

#include "harbex_live/src/config.h"
#include "platform/app.h"

namespace velmo {

// Where the live client reaches the live service. The program registers
// none and the client uses its own settings; tests register loopback
// stand-ins with app.manage before connecting.
struct LiveServiceOverride {
  harbex_live::LiveServiceSettings service;
};

// Starts the task on the application's run time; nobody waits for it.
void start_live_session_task(platform::App& app, std::string username, std::uint64_t generation);

// Live session tasks of this process that have not ended yet.
int live_session_tasks_running();

}  // namespace velmo
