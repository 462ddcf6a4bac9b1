// The real program started twice with the same data folder: the second
// launch ends and the running one shows its dashboard.
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/child_process.h"
#include "tests/support/test_state.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::map<std::string, std::string> env_for(const fs::path& data_dir, const fs::path& home) {
  return {{"VELMO_APP_DATA_DIR", data_dir.string()}, {"HOME", home.string()}, {"XDG_RUNTIME_DIR", home.string()}};
}

TEST(SecondLaunchTest, TheSecondProcessEndsAndTheFirstShowsMain) {
  TempDir tmp;
  const auto data = tmp.path / "data";
  auto first = start_process({VELMO_PROGRAM}, env_for(data, tmp.path));
  // Set up: the splash is open and the tray installed.
  ASSERT_TRUE(read_stdout_until(first, "tray VELMO Stream Overlay\n", 30s)) << first.out;
  EXPECT_NE(first.out.find("create splashscreen file://"), std::string::npos) << first.out;

  auto second = start_process({VELMO_PROGRAM}, env_for(data, tmp.path));
  EXPECT_EQ(wait_process(second, 30s), 0) << second.err;
  EXPECT_EQ(second.out.find("create main"), std::string::npos) << "the second launch must not start up";

  // Only showing a window brings it out of the minimised state as well.
  EXPECT_TRUE(read_stdout_until(first, "unminimize main\n", 30s)) << first.out;
  EXPECT_NE(first.out.find("show main\nunminimize main\nfocus main\n"), std::string::npos) << first.out;

  signal_process(first, SIGTERM);
  EXPECT_EQ(wait_process(first, 30s), 0) << first.err;
}

TEST(SecondLaunchTest, ProgramsWithDifferentDataFoldersRunSideBySide) {
  TempDir tmp;
  auto a = start_process({VELMO_PROGRAM}, env_for(tmp.path / "a", tmp.path));
  auto b = start_process({VELMO_PROGRAM}, env_for(tmp.path / "b", tmp.path));
  EXPECT_TRUE(read_stdout_until(a, "tray VELMO Stream Overlay\n", 30s)) << a.out << a.err;
  EXPECT_TRUE(read_stdout_until(b, "tray VELMO Stream Overlay\n", 30s)) << b.out << b.err;
  signal_process(a, SIGTERM);
  signal_process(b, SIGTERM);
  EXPECT_EQ(wait_process(a, 30s), 0) << a.err;
  EXPECT_EQ(wait_process(b, 30s), 0) << b.err;
}

}  // namespace
}  // namespace velmo::testing
