/*
 * Judges the dashboard by two values in DesktopState, a ready flag and the time of the last
 * heartbeat. The page's reports write them; the start-up wait polls the flag and the watchdog
 * polls the time. Both loops sleep through the App's clock with a stop token, so a stop request
 * cuts the sleep short. The start-up wait nudges a hidden window, while the watchdog touches only
 * a visible one.
 */
#include "shell/dashboard_liveness.h"

#include <boost/url/parse.hpp>

#include "overlay_server/server_status.h"
#include "shell/desktop_state.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

constexpr auto kSplashMinimum = 2s + 200ms;
constexpr auto kReadyDeadline = 20s;
constexpr auto kCheckEvery = 250ms;
constexpr auto kNudgeEvery = 5s;
constexpr auto kWatchdogEvery = 10s;
// With a heartbeat every 10 s, about four in a row must be missed before the dashboard counts as
// stale.
constexpr std::int64_t kStaleAfterMs = 45000;

bool dashboard_ready(platform::App& app) {
  auto state = app.state<DesktopState>();
  return state && state->dashboard_ready.load();
}

}  // namespace

void run_startup_wait(platform::App& app, Clock::Mono t0, const std::stop_token& stop) {
  Clock& clock = app.clock();
  const auto elapsed = clock.monotonic() - t0;
  // If 0.5 s have passed since t0, this sleeps the remaining 1.7 s; from 2.2 s on it does not
  // sleep.
  if (elapsed < kSplashMinimum && !clock.sleep_for(kSplashMinimum - elapsed, stop)) return;

  // Counted from the end of the splash minimum and not from t0, so a page that never reports is
  // shown after roughly 22 s.
  const auto deadline = clock.monotonic() + kReadyDeadline;
  auto last_nudge = clock.monotonic();
  for (;;) {
    if (dashboard_ready(app)) break;
    const auto now = clock.monotonic();
    // Running out of time leads to the same window change as a ready report, so a silent page does
    // not leave the splash up forever.
    if (now >= deadline) break;
    if (now - last_nudge >= kNudgeEvery) {
      nudge_main_dashboard(app);
      last_nudge = clock.monotonic();
    }
    if (!clock.sleep_for(kCheckEvery, stop)) return;
  }

  // The main window is shown before the splash closes, so there is no gap without a window.
  if (app.has_window("main")) {
    (void)app.show("main");
    (void)app.set_focus("main");
  }
  if (app.has_window("splashscreen")) (void)app.close("splashscreen");
}

void nudge_main_dashboard(platform::App& app) {
  if (!app.has_window("main")) return;
  // A failed visibility query counts as hidden here, whereas the watchdog then leaves the window
  // alone.
  if (auto visible = app.is_visible("main"); visible && *visible) return;
  (void)app.eval("main", kReloadScript);
  auto address = app.url("main");
  if (!address) return;
  auto parsed = boost::urls::parse_uri(*address);
  if (!parsed) return;
  // The shell's own page scheme reloads by the script alone.
  if (parsed->scheme() == "https" || parsed->scheme() == "http") (void)app.navigate("main", *address);
}

void notify_dashboard_ready(platform::App& app) {
  auto state = app.state<DesktopState>();
  if (!state) return;
  state->dashboard_ready.store(true);
  // This also arms the watchdog, which stays idle while the time is zero.
  state->dashboard_heartbeat_ms.store(now_ms(app.clock()));
}

void notify_dashboard_heartbeat(platform::App& app) {
  auto state = app.state<DesktopState>();
  if (!state) return;
  state->dashboard_heartbeat_ms.store(now_ms(app.clock()));
}

void dashboard_watchdog_check(platform::App& app) {
  auto state = app.state<DesktopState>();
  if (!state) return;
  const auto heard = state->dashboard_heartbeat_ms.load();
  if (heard <= 0) return;  // idle until the dashboard has reported once
  const auto now = now_ms(app.clock());
  if (now - heard < kStaleAfterMs) return;
  if (!app.has_window("main")) return;
  auto visible = app.is_visible("main");
  if (!visible || !*visible) return;  // a hidden dashboard is never reloaded

  // Restarts the 45 s before reloading; otherwise the next check, 10 s later, would find the old
  // time and reload a page that is still loading.
  state->dashboard_heartbeat_ms.store(now_ms(app.clock()));
  write_overlay_server_log(app, kStaleDashboardLog);
  auto reloaded = app.eval("main", kReloadScript);
  if (reloaded) return;
  write_overlay_server_log(app, "dashboard reload eval failed: " + reloaded.error());
  if (auto address = app.url("main"); address && boost::urls::parse_uri(*address)) (void)app.navigate("main", *address);
}

void run_dashboard_watchdog(platform::App& app, const std::stop_token& stop) {
  while (app.clock().sleep_for(kWatchdogEvery, stop)) dashboard_watchdog_check(app);
}

}  // namespace velmo
