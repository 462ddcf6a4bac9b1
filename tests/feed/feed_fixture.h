#pragma once
// A fresh data folder and DesktopState per test, plus small readers of the
// database that the feed tests check against.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game_dock/dock_feed_store.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "shell/desktop_state.h"
#include "store/db.h"
#include "store/sealed_payload.h"
#include "tests/support/test_desktop_state.h"

namespace velmo::testing {

class FeedStateTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::shared_ptr<DesktopState> state = make_test_state(dir.path);

  // Runs a statement without parameters; fails the test when it fails.
  void exec(const std::string& sql) {
    auto db = state->store.db.lock(kDbLockFailed);
    ASSERT_TRUE(db.has_value());
    auto r = exec_sql((*db)->get(), sql.c_str());
    ASSERT_TRUE(r.has_value()) << r.error().display();
  }

  // The first column of the first row as an integer (-1 when no row).
  std::int64_t scalar(const std::string& sql) {
    auto db = state->store.db.lock(kDbLockFailed);
    if (!db) return -1;
    auto st = Statement::prepare((*db)->get(), sql);
    if (!st) return -1;
    auto row = st->step();
    if (!row || !*row) return -1;
    return st->column_int(0);
  }
};

// The same with an application handle that has the state registered and
// reads a manual clock, plus helpers that seed the feed.
class FeedAppTest : public FeedStateTest {
 protected:
  ManualClock clock{1'700'000'000'000};
  platform::App app{clock, 1};

  FeedAppTest() { register_desktop_state(app, state); }

  Guarded<TikTokNativeState>::Lock live() { return std::move(*state->live.tiktok.lock_unless_broken()); }

  // A feed entry as the live road makes it.
  static nlohmann::json entry(std::int64_t seq, const std::string& type, const std::string& message = "m") {
    return {{"seq", seq},
            {"eventType", type},
            {"message", message},
            {"id", "viewer-" + std::to_string(seq)},
            {"username", "u" + std::to_string(seq)},
            {"receivedAt", 1000 + seq},
            {"actions", {{"likeCount", 0}}}};
  }

  // Stores feed rows of a session through the dock feed store, each with +1
  // on its type's total; with `cipher`, sealed with that key instead of the
  // state's (rows a later key could not open).
  void store_rows(const std::string& session, const std::vector<nlohmann::json>& entries,
                  const Cipher* cipher = nullptr) {
    const Cipher own = state->store.cipher;
    if (cipher) state->store.cipher = *cipher;
    for (const auto& e : entries) {
      auto stored = persist_dock_live_event(state->store, session, e.value("seq", std::int64_t{0}),
                                            e.value("eventType", std::string()), e);
      EXPECT_TRUE(stored.has_value()) << stored.error().display();
    }
    state->store.cipher = own;
  }

  // The "seq" of every entry of a list, in order.
  static std::vector<std::int64_t> seqs(const nlohmann::json& list) {
    std::vector<std::int64_t> out;
    for (const auto& e : list) out.push_back(e.value("seq", std::int64_t{-1}));
    return out;
  }
};

}  // namespace velmo::testing
