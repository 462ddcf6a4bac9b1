#pragma once
// A fresh data folder and DesktopState per test, plus small readers of the
// database that the feed tests check against.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "store/db.h"
#include "store/sealed_payload.h"
#include "shell/desktop_state.h"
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

  Guarded<TikTokNativeState>::Lock live() { return std::move(*state->live.tiktok.try_lock()); }

  // A feed entry as the live road makes it.
  static nlohmann::json entry(std::int64_t seq, const std::string& type, const std::string& message = "m") {
    return {{"seq", seq},         {"eventType", type},     {"message", message},
            {"id", "viewer-" + std::to_string(seq)},       {"username", "u" + std::to_string(seq)},
            {"receivedAt", 1000 + seq}, {"actions", {{"likeCount", 0}}}};
  }

  // Stores feed rows of a session in one transaction, each with +1 on its
  // type's total, as the dock feed store does.
  void store_rows(const std::string& session, const std::vector<nlohmann::json>& entries,
                  const Cipher* cipher = nullptr) {
    auto db = state->store.db.lock(kDbLockFailed);
    ASSERT_TRUE(db.has_value());
    sqlite3* conn = (*db)->get();
    auto done = in_transaction(conn, [&]() -> DResult<void> {
      for (const auto& e : entries) {
        auto sealed = encrypt_json(cipher ? *cipher : state->store.cipher, e);
        if (!sealed) return std::unexpected(sealed.error());
        auto ins = Statement::prepare(conn,
            "INSERT INTO live_events(live_session_id, seq, event_type, count, diamonds, received_at, payload) "
            "VALUES(?1, ?2, ?3, 1, 0, 0, ?4)");
        if (!ins) return std::unexpected(ins.error());
        ins->bind(1, session).bind(2, e.value("seq", std::int64_t{0})).bind(3, e.value("eventType", std::string()));
        ins->bind(4, std::span<const std::uint8_t>(*sealed));
        if (auto r = ins->run(); !r) return r;
        auto tot = Statement::prepare(conn,
            "INSERT INTO live_event_totals(live_session_id, event_type, total) VALUES(?1, ?2, 1) "
            "ON CONFLICT(live_session_id, event_type) DO UPDATE SET total = total + 1");
        if (!tot) return std::unexpected(tot.error());
        tot->bind(1, session).bind(2, e.value("eventType", std::string()));
        if (auto r = tot->run(); !r) return r;
      }
      return {};
    });
    ASSERT_TRUE(done.has_value()) << done.error().display();
  }

  // The "seq" of every entry of a list, in order.
  static std::vector<std::int64_t> seqs(const nlohmann::json& list) {
    std::vector<std::int64_t> out;
    for (const auto& e : list) out.push_back(e.value("seq", std::int64_t{-1}));
    return out;
  }
};

}  // namespace velmo::testing
