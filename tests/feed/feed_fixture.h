#pragma once
// A fresh data folder and DesktopState per test, plus small readers of the
// database that the feed tests check against.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"
#include "store/desktop_state.h"
#include "tests/support/test_state.h"

namespace velmo::testing {

class FeedStateTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::shared_ptr<DesktopState> state = make_test_state(dir.path);

  // Runs a statement without parameters; fails the test when it fails.
  void exec(const std::string& sql) {
    auto db = state->db.lock(kDbLockFailed);
    ASSERT_TRUE(db.has_value());
    auto r = exec_sql((*db)->get(), sql.c_str());
    ASSERT_TRUE(r.has_value()) << r.error().display();
  }

  // The first column of the first row as an integer (-1 when no row).
  std::int64_t scalar(const std::string& sql) {
    auto db = state->db.lock(kDbLockFailed);
    if (!db) return -1;
    auto st = Statement::prepare((*db)->get(), sql);
    if (!st) return -1;
    auto row = st->step();
    if (!row || !*row) return -1;
    return st->column_int(0);
  }
};

}  // namespace velmo::testing
