// Opening the dock window against the headless shell, which records every
// window operation; and where a failed build leaves its text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_dock/dock_window.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using platform::Recorded;

using testing::read_file;

// Pairs a headless shell with real folders in a temporary directory, so window steps are checked
// through the journal and log files on disk. Both base folders exist from the start, but data/logs
// does not: the code under test has to create it.
class DockWindowTest : public ::testing::Test {
 protected:
  DockWindowTest() {
    fs::create_directories(exe_dir);
    fs::create_directories(data_dir);
  }
  void make_hidden_minimised_dock() {
    platform::WindowSpec spec;
    spec.label = "dock-control";
    spec.url = "dock-dialog.html";
    ASSERT_TRUE(app.create_window(spec));
    ASSERT_TRUE(app.minimize("dock-control"));
    // Setting up the window is recorded too. Clearing the journal lets a test compare it with
    // exactly the steps of the command.
    app.journal().clear();
  }

  testing::TempDir dir;
  fs::path exe_dir = dir.path / "bin";
  fs::path data_dir = dir.path / "data";
  // Copies both paths, so it has to be declared after exe_dir and data_dir.
  DockErrorLogFolders folders{exe_dir, data_dir};
  platform::App app{system_clock(), 1};
};

TEST_F(DockWindowTest, AHiddenDockIsShownUnminimisedFocusedAndToldToOpen) {
  make_hidden_minimised_dock();
  ASSERT_TRUE(open_dock_control(app, folders));
  // The lists are compared whole, so the order counts and an additional step would fail the test
  // as well.
  const std::vector<Recorded> expected = {{"show", "dock-control", ""},
                                          {"unminimize", "dock-control", ""},
                                          {"focus", "dock-control", ""},
                                          {"eval", "dock-control", kOpenDockScript}};
  EXPECT_EQ(app.journal().entries(), expected);
  auto w = app.window("dock-control");
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->visible);
  EXPECT_FALSE(w->minimized);
  EXPECT_TRUE(w->focused);
  // The && makes the script do nothing in a page that has not defined the function, where a bare
  // call would throw.
  EXPECT_EQ(std::string(kOpenDockScript), "window.__velmoOpenDock && window.__velmoOpenDock();");
}

TEST_F(DockWindowTest, TheFirstFailingStepEndsTheCommandWithItsText) {
  const char* steps[] = {"show", "unminimize", "focus", "eval"};
  for (std::size_t failing = 0; failing < std::size(steps); ++failing) {
    // A new shell for each round keeps the window state and journal of one failing step from
    // affecting the next.
    platform::App shell{system_clock(), 1};
    platform::WindowSpec spec;
    spec.label = "dock-control";
    ASSERT_TRUE(shell.create_window(spec));
    shell.journal().clear();
    shell.journal().fail_next(steps[failing], "dock-control", std::string("no ") + steps[failing]);

    auto r = open_dock_control(shell, folders);
    ASSERT_FALSE(r) << steps[failing];
    EXPECT_EQ(r.error().display(), std::string("no ") + steps[failing]);
    auto journal = shell.journal().entries();
    // A refused operation is not recorded, so the index of the failing step equals the number of
    // entries. If focus fails, at index 2, only show and unminimize are left.
    ASSERT_EQ(journal.size(), failing) << steps[failing] << ": the steps before it stay done, none after";
    for (std::size_t i = 0; i < failing; ++i) EXPECT_EQ(journal[i].op, steps[i]);
  }
  EXPECT_FALSE(fs::exists(exe_dir / kDockErrorLogName)) << "only a failed build is logged";
}

// With no window the command takes the other branch: create stands in for show, unminimize and
// focus, so the window must already come up visible and focused.
TEST_F(DockWindowTest, AMissingDockIsBuiltAndToldToOpen) {
  ASSERT_TRUE(open_dock_control(app, folders));
  const std::vector<Recorded> expected = {{"create", "dock-control", "velmo://app/dock-dialog.html"},
                                          {"eval", "dock-control", kOpenDockScript}};
  EXPECT_EQ(app.journal().entries(), expected);
  auto w = app.window("dock-control");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec.title, "VELMO Dock Control");
  EXPECT_EQ(w->spec.url, "dock-dialog.html");
  EXPECT_EQ(w->spec.width, 660);
  EXPECT_EQ(w->spec.height, 760);
  EXPECT_EQ(w->spec.min_width, 520);
  EXPECT_EQ(w->spec.min_height, 620);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);

  // The failure waits for the next eval, so closing the window in between does not use it up. It
  // is hit after the rebuild, which shows that a script error is also returned on this branch.
  app.journal().fail_next("eval", "dock-control", "script refused");
  ASSERT_TRUE(app.close("dock-control"));
  auto r = open_dock_control(app, folders);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "script refused");
}

TEST_F(DockWindowTest, AFailedBuildIsLoggedBesideTheExecutable) {
  { std::ofstream(exe_dir / kDockErrorLogName) << "an older, longer failure text"; }
  app.journal().fail_next("create", "dock-control", "window build failed");
  auto r = open_dock_control(app, folders);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "window build failed");
  // The earlier, longer text must be gone entirely. Writing over it without truncating would leave
  // its tail behind.
  EXPECT_EQ(read_file(exe_dir / kDockErrorLogName), "window build failed");
  EXPECT_FALSE(fs::exists(data_dir / "logs")) << "the data folder is only the fall-back";
  EXPECT_TRUE(app.journal().entries().empty()) << "no script runs without a window";
}

TEST_F(DockWindowTest, AnExecutableFolderThatTakesNoFileFallsBackToTheDataFolder) {
  // A regular file used as a folder makes file creation below it fail whatever rights the test
  // runs with, which a read-only folder would not do for an administrator.
  const fs::path not_a_folder = dir.path / "velmo-binary";
  std::ofstream(not_a_folder) << "x";
  struct Case {
    DockErrorLogFolders folders;
    bool logged_in_data;
  };
  // The last two cases leave no usable place for the log: one has no data folder, the other has a
  // file in its place. The command must still answer with the build error.
  const Case cases[] = {
      {{not_a_folder, data_dir}, true},
      {{std::nullopt, data_dir}, true},
      {{not_a_folder, std::nullopt}, false},
      {{not_a_folder, not_a_folder}, false},
  };
  for (const auto& c : cases) {
    // Without this, a log from an earlier case would still exist and the cases that expect none
    // would fail.
    fs::remove_all(data_dir / "logs");
    app.journal().fail_next("create", "dock-control", "no display");
    auto r = open_dock_control(app, c.folders);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "no display") << "the log never changes the command's answer";
    EXPECT_EQ(fs::exists(data_dir / "logs" / kDockErrorLogName), c.logged_in_data);
    if (c.logged_in_data) {
      EXPECT_EQ(read_file(data_dir / "logs" / kDockErrorLogName), "no display");
    }
  }
}

TEST_F(DockWindowTest, TheLogIsNeverWrittenThroughALink) {
  const fs::path elsewhere = dir.path / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep me";
  fs::create_symlink(elsewhere, exe_dir / kDockErrorLogName);
  // Called directly because the command does not report where it logged. A link at the log's name
  // counts as an unusable place, so the returned path is the one in the data folder and the link's
  // target keeps its text.
  EXPECT_EQ(write_dock_error_log(folders, "failure"), data_dir / "logs" / kDockErrorLogName);
  EXPECT_EQ(read_file(elsewhere), "keep me");
}

}  // namespace
}  // namespace velmo
