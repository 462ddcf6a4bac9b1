/*
 * Checks the two texts an error yields, the plain display text and the debug form that puts it
 * inside its kind's name, and then the failure path of guarded values. Locking a broken guard
 * returns an error that carries the text the caller passed in. A guard breaks by an explicit mark
 * or when its holder is unwound by an exception.
 */
#include "store/desktop_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "shell/desktop_state.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {
namespace {

TEST(DesktopErrorTest, DisplayAndDebugTexts) {
  const auto enoent = std::error_code(ENOENT, std::generic_category());
  struct Case {
    DesktopError error;
    std::string display;
    std::string debug;
  };
  const Case cases[] = {
      {DesktopError::message("Invalid splashscreen path: x"), "Invalid splashscreen path: x",
       "Message(\"Invalid splashscreen path: x\")"},
      {DesktopError::message(""), "", "Message(\"\")"},
      {DesktopError::io(enoent), enoent.message(), "Io(\"" + enoent.message() + "\")"},
      {DesktopError::sql("no such table: kv"), "no such table: kv", "Sql(\"no such table: kv\")"},
      {DesktopError::json("parse error"), "parse error", "Json(\"parse error\")"},
      {DesktopError::http("timed out"), "timed out", "Http(\"timed out\")"},
      {DesktopError::crypto(), "encryption failed", "Crypto"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
  // Pins the wording itself, since the io row above builds its expectation from the same message
  // call and would pass with any text.
  EXPECT_EQ(enoent.message(), "No such file or directory");
}

TEST(DesktopErrorTest, BrokenLocksAnswerTheirFixedTexts) {
  testing::TempDir tmp;
  auto state = testing::make_test_state(tmp.path);
  state->store.db.mark_broken();
  state->game_dock.games.mark_broken();
  auto db = state->store.db.lock(kDbLockFailed);
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().display(), "Database lock failed.");
  auto games = state->game_dock.games.lock(kGameLockFailed);
  ASSERT_FALSE(games);
  EXPECT_EQ(games.error().display(), "Game state lock failed");
  // This guard was not marked, so its lock still succeeds: breaking one guard leaves the others
  // usable.
  EXPECT_TRUE(state->live.tiktok.lock(kTikTokLockFailed).has_value());
}

TEST(DesktopErrorTest, AHolderLeavingByAnExceptionBreaksTheLock) {
  Guarded<int> g(1);
  try {
    auto l = g.lock("Lock failed.");
    ASSERT_TRUE(l);
    **l = 2;
    // The throw destroys l during unwinding, while it still holds the lock, and that is what
    // breaks g.
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(g.is_broken());
  EXPECT_EQ(g.lock("Lock failed.").error().display(), "Lock failed.");

  Guarded<int> fine(1);
  { auto l = fine.lock("x"); }
  EXPECT_FALSE(fine.is_broken());
}

}  // namespace
}  // namespace velmo
