/*
 * Checks how the app data folder is chosen, what is carried over from an older folder, and how the
 * local key file is made and read. Folder resolution gets its variables through a lookup function,
 * so the real environment plays no part. The file tests each build their own temporary tree, run
 * one operation and compare the bytes and modes on disk. The rule behind the migration tests is
 * that the database, its journals and the key move together or not at all, while assets are
 * decided separately. The key tests hold that a key file, once present, is read or refused but
 * never replaced.
 */
#include "store/data_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "tests/support/test_state.h"

namespace velmo {
namespace {
namespace fs = std::filesystem;

// The lambda owns a copy of the map, so the lookup stays valid after the argument is gone. A name
// that is not in the map gives nullopt, which is different from a variable set to blanks.
platform::EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// An ofstream does not create folders, so the parents are made first. The stream is a temporary
// and closes at the end of its statement, so the bytes are in the file when this returns.
void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

using testing::read_file;

// The override is trimmed, Unicode spaces included, and counts as unset when blank. A relative
// override is an error even when HOME would do, whereas a relative XDG_DATA_HOME is skipped in
// favour of HOME. An absolute XDG_DATA_HOME wins over HOME and is enough without it.
TEST(DataDirTest, Resolution) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;  // empty: unresolved
  };
  const Case cases[] = {
      {{{"VELMO_APP_DATA_DIR", "  /srv/velmo \t"}}, "/srv/velmo"},
      {{{"VELMO_APP_DATA_DIR", "\u3000/srv/velmo\u00a0"}}, "/srv/velmo"},
      {{{"VELMO_APP_DATA_DIR", "   "}, {"HOME", "/home/a"}}, "/home/a/.local/share/VELMO Stream Overlay"},
      {{{"VELMO_APP_DATA_DIR", "relative/dir"}, {"HOME", "/home/a"}}, ""},
      {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/VELMO Stream Overlay"},
      {{{"XDG_DATA_HOME", "/xdg"}}, "/xdg/VELMO Stream Overlay"},
      {{{"HOME", "/home/a"}, {"XDG_DATA_HOME", "rel"}}, "/home/a/.local/share/VELMO Stream Overlay"},
      {{{"HOME", "relative-home"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    auto r = shared_app_data_dir(env_of(c.env));
    if (c.expected.empty()) {
      ASSERT_FALSE(r.has_value()) << r->string();
      EXPECT_EQ(r.error().display(), "Unable to resolve app data directory.");
    } else {
      ASSERT_TRUE(r.has_value()) << c.expected << ": " << r.error().display();
      EXPECT_EQ(r->string(), c.expected);
    }
  }
}

TEST(DataDirTest, MigrationCopiesKeyAndDatabaseAsOneUnitAndAssetsAlone) {
  testing::TempDir tmp;
  const auto src = tmp.path / "old";
  const auto dst = tmp.path / "new";
  write_file(src / "secret" / "velmo-local.key", std::string(32, 'k'));
  write_file(src / "velmo.db", "db");
  write_file(src / "velmo.db-wal", "wal");
  write_file(src / "assets" / "sounds" / "a.mp3", "mp3");
  // Sets a known mode on the source, so the check on the copy does not depend on the umask the
  // test runs under.
  fs::permissions(src / "velmo.db", fs::perms::owner_read | fs::perms::owner_write);
  // The target folder exists but is empty: its mere presence must not stop the migration.
  fs::create_directories(dst);

  ASSERT_TRUE(migrate_identifier_app_data_if_needed(src, dst));
  EXPECT_EQ(read_file(dst / "secret" / "velmo-local.key"), std::string(32, 'k'));
  EXPECT_EQ(read_file(dst / "velmo.db"), "db");
  EXPECT_EQ(read_file(dst / "velmo.db-wal"), "wal");
  EXPECT_FALSE(fs::exists(dst / "velmo.db-shm"));  // missing in the source: skipped
  EXPECT_EQ(read_file(dst / "assets" / "sounds" / "a.mp3"), "mp3");
  EXPECT_EQ(fs::status(dst / "velmo.db").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The source is only read.
  EXPECT_TRUE(fs::exists(src / "velmo.db"));
}

// A write-ahead log fits only the database it was written for; beside another one it could damage
// it. So the target's own velmo.db holds back the old log and the old key, although the target has
// neither. Leaving them out still counts as success.
TEST(DataDirTest, MigrationNeverMixesADatabaseWithAnotherFoldersJournalOrKey) {
  testing::TempDir tmp;
  const auto src = tmp.path / "old";
  const auto dst = tmp.path / "new";
  write_file(src / "secret" / "velmo-local.key", std::string(32, 'o'));
  write_file(src / "velmo.db", "old-db");
  write_file(src / "velmo.db-wal", "old-wal");
  write_file(src / "assets" / "x.png", "old");
  write_file(dst / "velmo.db", "new-db");  // a database of its own, no key yet
  write_file(dst / "assets" / "y.png", "new");

  ASSERT_TRUE(migrate_identifier_app_data_if_needed(src, dst));
  EXPECT_EQ(read_file(dst / "velmo.db"), "new-db");
  EXPECT_FALSE(fs::exists(dst / "velmo.db-wal"));
  EXPECT_FALSE(fs::exists(dst / "secret"));
  // An existing "assets" receives nothing, not even files it lacks.
  EXPECT_FALSE(fs::exists(dst / "assets" / "x.png"));
}

TEST(DataDirTest, MigrationFromTheSameFolderOrAMissingOneDoesNothing) {
  testing::TempDir tmp;
  write_file(tmp.path / "velmo.db", "db");
  // The same folder spelled in another way, so a plain comparison of the two texts would not
  // notice. Both this and a missing source are reported as success.
  EXPECT_TRUE(migrate_identifier_app_data_if_needed(tmp.path, tmp.path / "."));
  EXPECT_TRUE(migrate_identifier_app_data_if_needed(tmp.path / "absent", tmp.path / "target"));
  EXPECT_FALSE(fs::exists(tmp.path / "target" / "velmo.db"));
}

TEST(DataDirTest, CopyPathIfMissingCopiesATreeAndLeavesExistingTargets) {
  testing::TempDir tmp;
  write_file(tmp.path / "src" / "a" / "b.txt", "b");
  write_file(tmp.path / "src" / "c.txt", "c");
  // "deep" does not exist yet, so the missing parents of the target have to be created as well.
  ASSERT_TRUE(copy_path_if_missing(tmp.path / "src", tmp.path / "deep" / "dst"));
  EXPECT_EQ(read_file(tmp.path / "deep" / "dst" / "a" / "b.txt"), "b");
  EXPECT_EQ(read_file(tmp.path / "deep" / "dst" / "c.txt"), "c");

  write_file(tmp.path / "keep.txt", "mine");
  // An existing target is no error: the call succeeds and leaves the file's bytes alone.
  ASSERT_TRUE(copy_path_if_missing(tmp.path / "src" / "c.txt", tmp.path / "keep.txt"));
  EXPECT_EQ(read_file(tmp.path / "keep.txt"), "mine");
}

TEST(DataDirTest, SubfoldersAreCreated) {
  testing::TempDir tmp;
  ASSERT_TRUE(create_data_subfolders(tmp.path));
  for (const char* sub : {"assets/static-overlays", "assets/sounds", "assets/theme-assets", "assets/gift-icons",
                          "cache/overlay-packages"})
    EXPECT_TRUE(fs::is_directory(tmp.path / sub)) << sub;
}

TEST(LocalKeyTest, NewKeyIsPrivateAndStable) {
  testing::TempDir tmp;
  const auto secret = tmp.path / "secret";
  auto first = read_or_create_key(secret);
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::file_size(secret / "velmo-local.key"), 32u);
  EXPECT_EQ(fs::status(secret / "velmo-local.key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(secret).permissions() & fs::perms::all, fs::perms::owner_all);
  // Exactly one entry in the folder, the key itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(secret), fs::directory_iterator()), 1);  // no temp file left

  // The second call finds the file and must return its bytes, not generate new ones.
  auto again = read_or_create_key(secret);
  ASSERT_TRUE(again);
  EXPECT_EQ(*first, *again);
}

TEST(LocalKeyTest, LengthRules) {
  struct Case {
    std::size_t length;
    bool ok;
  };
  for (const Case c : {Case{0, false}, Case{31, false}, Case{32, true}, Case{40, true}}) {
    testing::TempDir tmp;
    std::string bytes;
    // Byte i holds i + 1, so every position has its own value. With 40 bytes the key must be 1 to
    // 32, which shows that the first 32 are used in order and the rest ignored.
    for (std::size_t i = 0; i < c.length; ++i) bytes.push_back(static_cast<char>(i + 1));
    write_file(tmp.path / "secret" / "velmo-local.key", bytes);
    auto key = read_or_create_key(tmp.path / "secret");
    EXPECT_EQ(key.has_value(), c.ok) << c.length;
    if (c.ok) {
      for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ((*key)[i], i + 1);
    } else {
      EXPECT_EQ(key.error().display(), "Local encryption key is invalid.");
    }
    EXPECT_EQ(read_file(tmp.path / "secret" / "velmo-local.key"), bytes) << "the key file is never rewritten";
  }
}

// A key that exists but cannot be read must not be treated as missing. Making a new one would lose
// access to whatever was encrypted with the old one.
TEST(LocalKeyTest, UnreadableKeyIsAnIoErrorNotANewKey) {
  if (geteuid() == 0) {
    // Root reads any file; use a key path whose parent is a file instead.
    testing::TempDir tmp;
    write_file(tmp.path / "secret", "not a folder");
    // The key path now runs through a regular file, so opening it fails for root too.
    auto key = read_or_create_key(tmp.path / "secret");
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error().kind, DesktopError::Kind::Io);
    return;
  }
  testing::TempDir tmp;
  write_file(tmp.path / "secret" / "velmo-local.key", std::string(32, 'x'));
  // Mode 0 keeps the file in place but denies reading to everyone except root, hence the other
  // branch above.
  chmod((tmp.path / "secret" / "velmo-local.key").c_str(), 0);
  auto key = read_or_create_key(tmp.path / "secret");
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error().kind, DesktopError::Kind::Io);
}

}  // namespace
}  // namespace velmo
