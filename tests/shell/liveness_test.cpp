// Start-up splash and dashboard liveness, driven by a manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <stop_token>

#include "shell/dashboard_liveness.h"
#include "shell/dispatcher.h"
#include "shell/splash.h"
#include "tests/shell/shell_fixture.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using std::chrono::nanoseconds;

// Runs the start-up wait on a real thread but on the fixture's manual clock, so the times in these
// tests are exact and take no real waiting.
class StartupTest : public ShellTest {
 protected:
  // Opens the splash on top of the usual setup, then clears the journal so that the tests see only
  // what the start-up wait does.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(open_splashscreen(*app, dir.path, LogoFolders{}).has_value());
    app->journal().clear();
  }
  void TearDown() override {
    // A failed assertion can leave a test early with the thread still attached, and destroying a
    // joinable std::thread ends the whole program.
    if (thread.joinable()) thread.join();
  }

  // Runs the start-up thread from t0 and moves time from one of its sleeps to
  // the next until it ends; `at_each_sleep` sees the time since t0 whenever
  // the thread is asleep. Answers the time since t0 at which it ended.
  nanoseconds run_startup(Clock::Mono t0, const std::function<void(nanoseconds)>& at_each_sleep = {}) {
    // `done` is set before the poke, so that the waiting loop, once woken, finds it true and
    // stops.
    thread = std::thread([&, t0] {
      run_startup_wait(*app, t0);
      done = true;
      clock.poke();
    });
    // Goes on while the thread is asleep on the clock and ends once `done` is set. Time moves only
    // while the thread sleeps, by the callback or by the jump to its next wake, so no check is
    // skipped.
    while (clock.wait_until_parked(1, [&] { return done.load(); })) {
      if (at_each_sleep) at_each_sleep(clock.monotonic() - t0);
      clock.advance_to_next_wake();
    }
    thread.join();
    return clock.monotonic() - t0;
  }

  // Reports through the real command, as the dashboard page does, rather than setting the flag
  // directly.
  void report_ready() {
    Answers answers;
    ASSERT_TRUE(dispatch_command(
        *app, {"notify_dashboard_ready", Json::object(), "main", "velmo://app/tiktok.html", answers.responder()}));
    ASSERT_TRUE(answers.wait(1));
    EXPECT_EQ(answers.list[0].body, Json(nullptr));
  }

  // Counts the scripts run in the main window; during start-up these are the reload nudges.
  std::size_t reloads() const { return ops("eval", "main").size(); }

  void expect_dashboard_shown() {
    auto main = app->window("main");
    ASSERT_TRUE(main.has_value());
    EXPECT_TRUE(main->visible);
    EXPECT_TRUE(main->focused);
    EXPECT_FALSE(app->has_window("splashscreen"));
    // Shown, then focused, then the splash closed.
    std::vector<std::string> tail;
    // Other operations are left out, so nudges before the end do not disturb the comparison of the
    // final three.
    for (const auto& r : app->journal().entries())
      if (r.op == "show" || r.op == "focus" || r.op == "close") tail.push_back(r.op + " " + r.label);
    EXPECT_EQ(tail, (std::vector<std::string>{"show main", "focus main", "close splashscreen"}));
  }

  // Written by the start-up thread and read by the test's thread, hence atomic.
  std::atomic<bool> done{false};
  std::thread thread;
};

TEST_F(StartupTest, ReadyBeforeTheMinimumShowsTheDashboardAtTwoPointTwoSeconds) {
  const auto t0 = clock.monotonic();
  auto ended = run_startup(t0, [&](nanoseconds since) {
    // The first sleep begins at 0 and lasts until 2.2 s. The report at 1 s falls inside it and
    // must not shorten it.
    if (since == 0ns) {
      clock.advance(1s);  // the page reports 1 s after start
      report_ready();
    }
  });
  EXPECT_EQ(ended, 2200ms);
  EXPECT_EQ(reloads(), 0u);
  expect_dashboard_shown();
}

TEST_F(StartupTest, AThreadStartedLateChecksAtOnce) {
  const auto t0 = clock.monotonic();
  clock.advance(5s);
  report_ready();
  // The start lies 5 s back, past the 2.2 s minimum, and the page is ready, so the thread ends
  // without sleeping and the clock stays at 5 s.
  EXPECT_EQ(run_startup(t0), 5s);
  expect_dashboard_shown();
}

TEST_F(StartupTest, ReadyDuringTheWaitShowsTheDashboardAtTheNextCheck) {
  const auto t0 = clock.monotonic();
  bool reported = false;
  auto ended = run_startup(t0, [&](nanoseconds since) {
    // The report comes at the first sleep at or after 9.2 s, so the end may be up to one check
    // interval of 250 ms later.
    if (!reported && since >= 2200ms + 7s) {
      report_ready();
      reported = true;
    }
  });
  EXPECT_GT(ended, 9200ms);
  EXPECT_LE(ended, 9200ms + 250ms);
  EXPECT_EQ(reloads(), 1u);  // one nudge, about 5 s into the wait
  expect_dashboard_shown();
}

TEST_F(StartupTest, NeverReadyShowsTheDashboardAfterTheDeadlineAndThreeNudges) {
  struct Case {
    std::string main_url;
    // How often the nudges also navigate: not for the app's own page, once for each of the three
    // nudges when the page is on a local web address.
    std::size_t navigations;
  };
  for (const auto& c : {Case{"", 0}, Case{"http://localhost:3000/tiktok", 3}, Case{"https://127.0.0.1/x", 3}}) {
    SCOPED_TRACE(c.main_url);
    // Each round needs a fresh start: the last one closed the splash and showed the dashboard, and
    // a `done` left true would end run_startup's loop too early.
    TearDown();
    done = false;
    app = std::make_unique<platform::App>(clock);
    SetUp();
    if (!c.main_url.empty()) {
      ASSERT_TRUE(app->navigate("main", c.main_url).has_value());
    }
    app->journal().clear();

    const auto t0 = clock.monotonic();
    std::vector<nanoseconds> nudged_at;
    std::size_t seen = 0;
    auto ended = run_startup(t0, [&](nanoseconds since) {
      // A nudge happens just before the thread goes back to sleep, so the time of that sleep is
      // the time of the nudge.
      if (reloads() > seen) {
        seen = reloads();
        nudged_at.push_back(since);
      }
    });
    EXPECT_GE(ended, 22200ms);
    EXPECT_LE(ended, 22200ms + 250ms);
    // Every 5 s after the 2.2 s minimum: 7.2, 12.2 and 17.2. The next would fall on the deadline,
    // 2.2 + 20 = 22.2 s, where the dashboard is shown instead.
    EXPECT_EQ(nudged_at, (std::vector<nanoseconds>{7200ms, 12200ms, 17200ms}));
    for (const auto& r : ops("eval", "main")) EXPECT_EQ(r.detail, "window.location.reload();");
    EXPECT_EQ(ops("navigate", "main").size(), c.navigations);
    expect_dashboard_shown();
  }
}

TEST_F(StartupTest, NudgeLeavesAVisibleDashboardAlone) {
  ASSERT_TRUE(app->show("main").has_value());
  nudge_main_dashboard(*app);
  EXPECT_EQ(reloads(), 0u);
  // A visibility question that fails counts as not visible.
  app->journal().fail_next("is_visible", "main", "gone");
  nudge_main_dashboard(*app);
  EXPECT_EQ(reloads(), 1u);
}

TEST_F(StartupTest, AStopRequestEndsTheWaitAtOnceAndLeavesTheWindows) {
  // Asleep before the splash's minimum, and asleep between two checks.
  for (const nanoseconds late : {nanoseconds(0), nanoseconds(3s)}) {
    SCOPED_TRACE(late.count());
    // The start is taken before the clock moves. With 0 s the thread sleeps towards the 2.2 s
    // minimum; with 3 s that has passed and it sleeps between checks.
    const auto t0 = clock.monotonic();
    clock.advance(late);
    std::jthread waiter([&, t0](const std::stop_token& stop) { run_startup_wait(*app, t0, stop); });
    // Stop only once the thread is really asleep, or the test might not cover waking it. The clock
    // stays still afterwards, so nothing but the stop request can let the join return.
    ASSERT_TRUE(clock.wait_until_parked(1, [] { return false; }));
    waiter.request_stop();
    waiter.join();
    EXPECT_TRUE(app->has_window("splashscreen"));
    EXPECT_TRUE(ops("show", "main").empty());
  }
}

class WatchdogTest : public ShellTest {
 protected:
  // A log that does not exist reads as no lines, which is what the cases without a reload expect.
  std::vector<std::string> log_lines() const {
    std::ifstream in(dir.path / "overlay-server.log");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

TEST_F(WatchdogTest, ReloadsOnlyAVisibleDashboardWhoseHeartbeatIsStale) {
  struct Case {
    std::string name;
    std::int64_t age_ms;  // -1: no heartbeat yet
    bool visible;
    bool reload;
  };
  // The limit is inclusive: 44999 ms is still fresh and 45000 ms is stale. A hidden dashboard is
  // left alone however old its report is.
  const std::vector<Case> cases = {
      {"no report yet", -1, true, false},        {"44999 ms old", 44999, true, false},
      {"45000 ms old", 45000, true, true},       {"long stale", 600000, true, true},
      {"stale but hidden", 45000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.path / "overlay-server.log");
    app->journal().clear();
    const auto now = clock.wall_ms();
    // Zero stands for "no report yet", so it must not be taken for a very old heartbeat.
    const auto heard = c.age_ms < 0 ? 0 : now - c.age_ms;
    state->dashboard_heartbeat_ms = heard;
    ASSERT_TRUE((c.visible ? app->show("main") : app->hide("main")).has_value());
    app->journal().clear();

    dashboard_watchdog_check(*app);

    const auto evals = ops("eval", "main");
    if (c.reload) {
      ASSERT_EQ(evals.size(), 1u);
      EXPECT_EQ(evals[0].detail, "window.location.reload();");
      // The reload counts as a heartbeat, which gives the page a full period to come back before
      // it could be reloaded again.
      EXPECT_EQ(state->dashboard_heartbeat_ms.load(), now);
      EXPECT_EQ(log_lines(), (std::vector<std::string>{std::to_string(now) +
                                                       " dashboard heartbeat stale; reloading dashboard webview"}));
    } else {
      EXPECT_TRUE(evals.empty());
      EXPECT_EQ(state->dashboard_heartbeat_ms.load(), heard);
      EXPECT_TRUE(log_lines().empty());
    }
    EXPECT_TRUE(ops("navigate").empty());
  }
}

TEST_F(WatchdogTest, AFailedReloadScriptIsLoggedAndTheDashboardNavigatedToItsPage) {
  state->dashboard_heartbeat_ms = clock.wall_ms() - 50000;
  ASSERT_TRUE(app->show("main").has_value());
  // The script fails, so the watchdog has to fall back to navigating. Both steps are logged, the
  // stale heartbeat first.
  app->journal().fail_next("eval", "main", "webview gone");
  dashboard_watchdog_check(*app);
  const auto now = std::to_string(clock.wall_ms());
  EXPECT_EQ(log_lines(), (std::vector<std::string>{now + " dashboard heartbeat stale; reloading dashboard webview",
                                                   now + " dashboard reload eval failed: webview gone"}));
  const auto nav = ops("navigate", "main");
  ASSERT_EQ(nav.size(), 1u);
  EXPECT_EQ(nav[0].detail, "velmo://app/tiktok.html");
  // The next check 10 s later finds a fresh heartbeat.
  clock.advance(10s);
  app->journal().clear();
  dashboard_watchdog_check(*app);
  // The heartbeat was renewed even though the script failed, so 10 s later it is well under the 45
  // s limit.
  EXPECT_TRUE(app->journal().entries().empty());
}

TEST_F(ShellTest, ReportsStoreTheTimeAndNothingBeforeTheStateExists) {
  notify_dashboard_heartbeat(*app);
  EXPECT_FALSE(state->dashboard_ready.load());
  EXPECT_EQ(state->dashboard_heartbeat_ms.load(), clock.wall_ms());
  clock.set_wall_ms(-5);  // a clock before the epoch reads as 0
  // A ready report sets the flag and the heartbeat, while the heartbeat report above left the flag
  // alone.
  notify_dashboard_ready(*app);
  EXPECT_TRUE(state->dashboard_ready.load());
  EXPECT_EQ(state->dashboard_heartbeat_ms.load(), 0);

  // An App without the shell's state: both reports and the check must return without doing
  // anything.
  platform::App bare(clock);
  notify_dashboard_ready(bare);
  notify_dashboard_heartbeat(bare);
  dashboard_watchdog_check(bare);
  EXPECT_TRUE(bare.journal().entries().empty());
}

TEST_F(WatchdogTest, AStopRequestWakesTheWatchdogAndEndsIt) {
  state->dashboard_heartbeat_ms = 1;  // long stale: a check would reload
  ASSERT_TRUE(app->show("main").has_value());
  app->journal().clear();
  std::jthread watchdog([&](const std::stop_token& stop) { run_dashboard_watchdog(*app, stop); });
  // The watchdog sleeps before its first check. With so old a heartbeat, a check on starting or on
  // being stopped would show up as an eval.
  ASSERT_TRUE(clock.wait_until_parked(1, [] { return false; }));
  watchdog.request_stop();
  watchdog.join();
  EXPECT_TRUE(ops("eval", "main").empty());
}

}  // namespace
}  // namespace velmo::testing
