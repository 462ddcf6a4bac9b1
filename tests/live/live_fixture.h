#pragma once
// A headless application with a fresh data folder, a manual clock and the
// shared state registered, plus readers of what the live road produced.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "shell/desktop_state.h"
#include "tests/support/test_desktop_state.h"

namespace velmo::testing {

// One stored `live_events` row with its payload opened.
struct StoredRow {
  std::string session;
  std::int64_t seq = 0;
  std::string event_type;
  std::string username;
  std::string gift_id;
  std::string gift_name;
  std::int64_t count = 0;
  std::int64_t diamonds = 0;
  std::int64_t received_at = 0;
  nlohmann::json payload;
};

class LiveFixture : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = 1'700'000'000'000;
  LiveFixture();

  // Payloads of the events sent to the windows under `name`, in order.
  std::vector<nlohmann::json> emitted(const std::string& name) const;
  std::vector<StoredRow> stored_rows() const;
  // (event type, total) rows of a session, by event type.
  std::vector<std::pair<std::string, std::int64_t>> totals(const std::string& session) const;
  TikTokNativeState snapshot() const;
  nlohmann::json status() const;
  // Begins a connect for `name` without starting a live session task.
  std::uint64_t begin_connect(const std::string& name = "someone");

  TempDir dir;
  ManualClock clock{kStart};
  platform::App app{clock, 2};
  std::shared_ptr<DesktopState> state;
};

}  // namespace velmo::testing
