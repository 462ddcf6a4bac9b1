// Reading and writing a file whole: what is written reads back byte for
// byte, and every way a read or write can fail comes back as the file
// system's error.
#include "store/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/test_state.h"

namespace velmo {
namespace {
namespace fs = std::filesystem;

std::string io_text(int err) { return DesktopError::io(std::error_code(err, std::generic_category())).text; }

TEST(WholeFile, WrittenBytesReadBackAndReplaceWhatWasThere) {
  testing::TempDir tmp;
  const fs::path file = tmp.path / "sample.bin";
  std::string big(200 * 1024, '\0');  // larger than one read, with NULs inside
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(write_whole_file(file, big, 0600));
  EXPECT_EQ(read_whole_file(file), big);
  ASSERT_TRUE(write_whole_file(file, "short", 0600));
  EXPECT_EQ(read_whole_file(file), "short");
  ASSERT_TRUE(write_whole_file(file, "", 0600));
  EXPECT_EQ(read_whole_file(file), "");
}

TEST(WholeFile, FailuresCarryTheFileSystemsError) {
  testing::TempDir tmp;
  fs::create_directories(tmp.path / "folder");
  fs::create_symlink(tmp.path / "target", tmp.path / "link");
  EXPECT_EQ(read_whole_file(tmp.path / "missing").error().text, io_text(ENOENT));
  EXPECT_EQ(read_whole_file(tmp.path / "folder").error().text, io_text(EISDIR));
  EXPECT_EQ(write_whole_file(tmp.path / "link", "x", 0600).error().text, io_text(ELOOP));
  EXPECT_FALSE(fs::exists(tmp.path / "target"));
}

}  // namespace
}  // namespace velmo
