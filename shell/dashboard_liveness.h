#pragma once
// Dashboard liveness: the start-up wait that swaps the splash for "main", the
// nudge that reloads a hidden dashboard that has not reported, the two
// reports the dashboard page sends, and the watchdog that reloads a visible
// dashboard whose reports stopped.
#include <stop_token>

#include "platform/app.h"
#include "platform/clock.h"

namespace velmo {

inline constexpr const char* kReloadScript = "window.location.reload();";
inline constexpr const char* kStaleDashboardLog = "dashboard heartbeat stale; reloading dashboard webview";

// The start-up thread's work: keeps the splash at least 2.2 s after t0, waits
// up to 20 s for the dashboard to report ready (checking every 250 ms and
// nudging every 5 s), then shows and focuses "main" and closes the splash.
// A stop request ends the wait at once and leaves the windows as they are.
void run_startup_wait(platform::App& app, Clock::Mono t0, const std::stop_token& stop = {});

// Reloads "main" when it exists and is not visible.
void nudge_main_dashboard(platform::App& app);

// The page reports: ready once, then a heartbeat every 10 s.
void notify_dashboard_ready(platform::App& app);
void notify_dashboard_heartbeat(platform::App& app);

// One check of the watchdog: reloads a visible "main" whose heartbeat is
// 45000 ms old or older, once a heartbeat exists.
void dashboard_watchdog_check(platform::App& app);

// The watchdog thread's body: every 10 s, one check, until `stop` is
// requested (which wakes it at once).
void run_dashboard_watchdog(platform::App& app, const std::stop_token& stop);

}  // namespace velmo
