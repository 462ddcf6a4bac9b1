// Starts the real program headless with a temporary data folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// HOME and XDG_RUNTIME_DIR share one folder, so files the program places through either variable
// stay beside the test's own data folder.
std::map<std::string, std::string> env_for(const fs::path& data_dir, const fs::path& home) {
  return {{"VELMO_APP_DATA_DIR", data_dir.string()}, {"HOME", home.string()}, {"XDG_RUNTIME_DIR", home.string()}};
}

// Looks every 20 ms and tests for the file before the deadline, so a file that already exists
// gives true even with a zero timeout. True means only that the path exists, not that its content
// is complete.
bool wait_for_file(const fs::path& p, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(StartupProcessTest, EmptyDataFolderStartsAndEndsCleanlyOnSigterm) {
  testing::TempDir tmp;
  // The folder is only named here, not created, so the program has to build the whole tree itself
  // on its first start.
  const auto data = tmp.path / "data";
  auto p = testing::start_process({VELMO_PROGRAM}, env_for(data, tmp.path));
  ASSERT_TRUE(wait_for_file(data / "velmo.db", 20s));
  ASSERT_TRUE(wait_for_file(data / "cache" / "overlay-packages", 20s));
  // The two files show only how far startup has come. The pause lets it get further before the
  // signal arrives.
  std::this_thread::sleep_for(200ms);
  testing::signal_process(p, SIGTERM);
  EXPECT_EQ(testing::wait_process(p, 20s), 0) << p.err;
  EXPECT_EQ(fs::file_size(data / "secret" / "velmo-local.key"), 32u);
  for (const char* sub : {"assets/static-overlays", "assets/sounds", "assets/theme-assets", "assets/gift-icons"})
    EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
}

TEST(StartupProcessTest, OpenModesAreTightenedAtStartAndLogged) {
  testing::TempDir tmp;
  const auto data = tmp.path / "data";
  const auto key = data / "secret" / "velmo-local.key";
  // Create first, then widen: the umask cuts the modes of new files and folders, while
  // fs::permissions sets them exactly. The log lines expected below name 0666 and 0777, so the
  // starting modes must be exact.
  fs::create_directories(data / "secret");
  // The unnamed stream closes at the end of this statement, so all 32 bytes are in the file before
  // the program starts.
  std::ofstream(key, std::ios::binary) << std::string(32, 'k');
  fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                           fs::perms::others_read | fs::perms::others_write);
  fs::permissions(data / "secret", fs::perms::all);
  fs::permissions(data, fs::perms::all);

  auto p = testing::start_process({VELMO_PROGRAM}, env_for(data, tmp.path));
  ASSERT_TRUE(wait_for_file(data / "velmo.db-wal", 20s));
  const auto log = data / "overlay-server.log";
  ASSERT_TRUE(wait_for_file(log, 20s));
  const auto owner_only = fs::perms::owner_read | fs::perms::owner_write;
  // The -wal file is SQLite's write-ahead log, which normally goes away when the last connection
  // closes. Both modes are therefore read while the program still runs.
  for (const char* name : {"velmo.db", "velmo.db-wal"})
    EXPECT_EQ(fs::status(data / name).permissions(), owner_only) << name;
  testing::signal_process(p, SIGTERM);
  EXPECT_EQ(testing::wait_process(p, 20s), 0) << p.err;

  EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(data / "secret").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(key).permissions(), owner_only);
  // Read only after the process has ended, so no line is still waiting to be written.
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& line : {"tightened mode of " + data.string() + " from 0777 to 0700",
                                  "tightened mode of " + (data / "secret").string() + " from 0777 to 0700",
                                  "tightened mode of " + key.string() + " from 0666 to 0600"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(StartupProcessTest, FatalStartsEndWithStatus101AndTheReason) {
  testing::TempDir tmp;
  // A key file that is too short stays as it is.
  const auto data = tmp.path / "data";
  fs::create_directories(data / "secret");
  // One byte short of the 32 that a fresh start writes.
  const std::string short_key(31, 'k');
  std::ofstream(data / "secret" / "velmo-local.key", std::ios::binary) << short_key;
  auto p = testing::start_process({VELMO_PROGRAM}, env_for(data, tmp.path));
  // No signal is sent here: the program must end by itself within the 20 seconds.
  EXPECT_EQ(testing::wait_process(p, 20s), 101);
  EXPECT_NE(p.err.find("error while running VELMO desktop app"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find("Local encryption key is invalid."), std::string::npos) << p.err;
  std::ifstream in(data / "secret" / "velmo-local.key", std::ios::binary);
  // Comparing the bytes shows that the bad key was not replaced by a new one, which would make
  // data encrypted with it unreadable.
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), short_key);

  // A data folder that cannot be created reports the operating system's text.
  std::ofstream(tmp.path / "plain-file") << "x";
  // The parent of the data folder is a regular file, so creating it fails with ENOTDIR, whose text
  // is "Not a directory".
  auto q = testing::start_process({VELMO_PROGRAM}, env_for(tmp.path / "plain-file" / "data", tmp.path));
  EXPECT_EQ(testing::wait_process(q, 20s), 101);
  EXPECT_NE(q.err.find("error while running VELMO desktop app"), std::string::npos) << q.err;
  EXPECT_NE(q.err.find("Not a directory"), std::string::npos) << q.err;
}

}  // namespace
}  // namespace velmo
