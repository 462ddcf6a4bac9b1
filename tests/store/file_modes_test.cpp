// Modes of the data folder, the database files, the key folder and the key,
// tightened at start.
#include "store/file_modes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/test_state.h"

namespace velmo {
namespace {
namespace fs = std::filesystem;

// Returns the permission bits alone: the mask 07777 drops the file type, so a folder whose st_mode
// is 040700 compares equal to 0700. A failed stat is recorded as a test failure, and the zeroed
// struct then gives mode 0.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(FileModes, OpenModesAreTightenedAndNothingIsWidened) {
  struct Case {
    const char* name;
    mode_t data, secret, key;  // as found
    mode_t data_after, secret_after, key_after;
    // One line is expected for each path whose mode changed, so the executable key in an already
    // private folder gives 1.
    std::size_t lines;
  };
  // Bits are only taken away: 0755 becomes 0700 on a folder and 0600 on the key, while 0500 and
  // 0400 stay as found.
  const Case cases[] = {
      {"open to everyone", 0777, 0777, 0666, 0700, 0700, 0600, 3},
      {"usual umask", 0755, 0755, 0644, 0700, 0700, 0600, 3},
      {"executable key", 0700, 0700, 0755, 0700, 0700, 0600, 1},
      {"already private", 0700, 0700, 0600, 0700, 0700, 0600, 0},
      {"narrower stays", 0500, 0700, 0400, 0500, 0700, 0400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir tmp;
    const fs::path data = tmp.path / "data";
    const fs::path key = data / "secret" / "velmo-local.key";
    fs::create_directories(data / "secret");
    std::ofstream(key) << std::string(32, 'k');
    // Set explicitly because the mode of a newly created file depends on the umask of the process.
    ASSERT_EQ(::chmod(key.c_str(), c.key), 0);
    ASSERT_EQ(::chmod((data / "secret").c_str(), c.secret), 0);
    ASSERT_EQ(::chmod(data.c_str(), c.data), 0);

    const auto lines = tighten_data_folder_modes(data);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(mode_of(data), c.data_after);
    EXPECT_EQ(mode_of(data / "secret"), c.secret_after);
    EXPECT_EQ(mode_of(key), c.key_after);
    EXPECT_TRUE(tighten_data_folder_modes(data).empty());
    ASSERT_EQ(::chmod(data.c_str(), 0700), 0);  // so the folder can be removed
  }
}

TEST(FileModes, TheDatabaseAndItsJournalFilesBecomeOwnerOnly) {
  testing::TempDir tmp;
  // Already private, so the folder adds no line of its own and the count below is one for each of
  // the three files.
  ASSERT_EQ(::chmod(tmp.path.c_str(), 0700), 0);
  const struct {
    const char* name;
    mode_t found, after;
  } files[] = {{"velmo.db", 0666, 0600}, {"velmo.db-wal", 0644, 0600}, {"velmo.db-shm", 0660, 0600}};
  for (const auto& f : files) {
    std::ofstream(tmp.path / f.name) << "x";
    ASSERT_EQ(::chmod((tmp.path / f.name).c_str(), f.found), 0);
  }
  EXPECT_EQ(tighten_data_folder_modes(tmp.path).size(), 3u);
  for (const auto& f : files) EXPECT_EQ(mode_of(tmp.path / f.name), f.after) << f.name;
}

TEST(FileModes, LogLinesNameThePathAndBothModes) {
  testing::TempDir tmp;
  // The folder is empty, so the only line is the one about the folder itself.
  ASSERT_EQ(::chmod(tmp.path.c_str(), 0751), 0);
  EXPECT_EQ(tighten_data_folder_modes(tmp.path),
            std::vector<std::string>{"tightened mode of " + tmp.path.string() + " from 0751 to 0700"});
}

}  // namespace
}  // namespace velmo
