#pragma once
// A headless shell with the configured windows, a manual clock and a fresh
// DesktopState registered, as the setup hook leaves it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "config/app_config.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "shell/desktop_state.h"
#include "tests/support/test_desktop_state.h"

namespace velmo::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& spec : configured_windows()) ASSERT_TRUE(app->create_window(spec).has_value());
    register_desktop_state(*app, state);
  }

  // The operations of the journal with this name (and label, when given).
  std::vector<platform::Recorded> ops(const std::string& op, const std::string& label = "") const {
    std::vector<platform::Recorded> out;
    for (const auto& r : app->journal().entries())
      if (r.op == op && (label.empty() || r.label == label)) out.push_back(r);
    return out;
  }

  ManualClock clock;
  TempDir dir;
  std::shared_ptr<DesktopState> state = make_test_state(dir.path);
  std::unique_ptr<platform::App> app = std::make_unique<platform::App>(clock);
};

// Collects the answers of command calls, from whichever thread they come.
struct Answers {
  struct Answer {
    bool ok = false;
    nlohmann::json body;  // the answer's JSON text, read
    std::string text;     // as sent
    std::thread::id thread;
  };
  std::mutex m;
  std::condition_variable cv;
  std::vector<Answer> list;

  std::function<void(bool, std::string)> responder() {
    return [this](bool ok, std::string text) {
      std::lock_guard lk(m);
      list.push_back({ok, nlohmann::json::parse(text, nullptr, false), std::move(text), std::this_thread::get_id()});
      cv.notify_all();
    };
  }
  // Waits (at most a generous safety limit) for `n` answers.
  bool wait(std::size_t n) {
    std::unique_lock lk(m);
    return cv.wait_for(lk, std::chrono::seconds(30), [&] { return list.size() >= n; });
  }
  std::size_t size() {
    std::lock_guard lk(m);
    return list.size();
  }
};

}  // namespace velmo::testing
