// Package folders, file paths, unpacking and the per-file check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "packages/package_archive.h"
#include "packages/package_files.h"
#include "packages/package_paths.h"
#include "store/sha256.h"
#include "tests/packages/package_builder.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::make_zip;
using testing::ZipItem;

using testing::read_file;

// Every path under `dir`, relative, sorted.
std::vector<std::string> tree(const fs::path& dir) {
  // Folders get a trailing slash, which tells an empty folder from a file. The result is sorted
  // because directory iteration has no fixed order.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    out.push_back(e.path().lexically_relative(dir).generic_string() + (e.is_directory() ? "/" : ""));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SanitizePackageSegment, CleansLikeAPathSegment) {
  // Letters are lowered, runs of other characters become one dash, and dots and dashes at the ends
  // go. If nothing is left, as with the two accented letters, the fallback is used. The cut to 100
  // characters comes after the trimming: 99 letters plus "-.b" make 102, and the cut leaves the
  // dash at the end.
  const std::tuple<std::string, std::string> cases[] = {
      {"  Neon Glow! ", "neon-glow"},
      {"v1.2.0_beta", "v1.2.0_beta"},
      {"..hidden.", "hidden"},
      {"--x--", "x"},
      {"\xc3\xa9\xc3\xa9", "pkg"},
      {"", "pkg"},
      {std::string(101, 'a'), std::string(100, 'a')},
      {std::string(99, 'a') + "-.b", std::string(99, 'a') + "-"},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(sanitize_package_segment(in, "pkg"), want);
  }
}

TEST(SafeOverlayPackageDir, OnlyCleanIdsAndVersions) {
  const fs::path data = "/data";
  EXPECT_EQ(*safe_overlay_package_dir(data, "neon_glow-2", "1.0.0"),
            data / "cache" / "overlay-packages" / "neon_glow-2" / "1.0.0");
  // Unlike the cleaning above, this refuses instead of repairing: "Neon" is not lowered to "neon",
  // so two spellings cannot end up in one folder.
  const std::pair<const char*, const char*> refused[] = {
      {"Neon", "1.0.0"}, {"neon ", "1.0.0"}, {"a/b", "1.0.0"}, {".neon", "1.0.0"},
      {"", "1.0.0"},     {"neon", ".."},     {"neon", "1/0"},  {"neon", ""},
  };
  for (const auto& [id, version] : refused) {
    SCOPED_TRACE(std::string(id) + "@" + version);
    auto r = safe_overlay_package_dir(data, id, version);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "Overlay package id/version tidak aman.");
  }
}

TEST(NormalizePackagePath, PlainComponentsOrRefusal) {
  // Outer blanks, leading slashes, empty parts and "." are dropped, and a backslash is an ordinary
  // character. Any ".." is refused, even in "a/../b", which would stay inside. The length 5 is
  // given so that the text keeps its zero byte instead of ending there.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {" //a/./b//c.js ", "a/b/c.js"},
      {"index.html", "index.html"},
      {"a\\..\\b", "a\\..\\b"},
      {"a/../b", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"./", std::nullopt},
      {std::string("a/b\0c", 5), std::nullopt},
      {"a/b\x01", std::nullopt},
      {"a/\x7f", std::nullopt},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(normalize_package_path(in), want);
  }
}

class PackageArchiveTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Neither this folder nor its parent exists yet, so unpacking has to create both.
  fs::path target = dir.path / "pkg" / "stage";
};

TEST_F(PackageArchiveTest, UnpacksFilesAndFoldersInPlace) {
  // The names cover an explicit folder, implied parent folders, a ".." that stays inside, a
  // symbolic link and a repeated name.
  const std::string zip = make_zip({
      {"index.html", "<p>hi</p>"},
      {"assets/", "", ZipItem::Kind::Directory},
      {"deep/er/app.js", "js"},
      {"a/../b.txt", "b"},
      {"link", "/etc/passwd", ZipItem::Kind::Symlink},
      {"index.html", "second"},
  });
  ASSERT_TRUE(extract_overlay_package_zip(zip, target));
  // "a/../b.txt" lands at "b.txt" and also leaves the folder "a/". Unpacking thus allows a ".."
  // that stays inside, which normalize_package_path refuses.
  EXPECT_EQ(tree(target), (std::vector<std::string>{"a/", "assets/", "b.txt", "deep/", "deep/er/", "deep/er/app.js",
                                                    "index.html", "link"}));
  // make_zip replaces an entry of the same name, so the archive carries one index.html with the
  // later content.
  EXPECT_EQ(read_file(target / "index.html"), "second");
  // The link entry is a plain file holding the link's text.
  EXPECT_FALSE(fs::is_symlink(target / "link"));
  EXPECT_EQ(read_file(target / "link"), "/etc/passwd");
}

TEST_F(PackageArchiveTest, HostileArchivesAreRefusedAndWriteNothingOutside) {
  struct Case {
    const char* name;
    std::vector<ZipItem> items;
    // The first number limits the entries, the second the unpacked bytes of all of them together.
    PackageArchiveLimits limits;
    const char* text;  // nullptr: the archive reader's own text
  };
  // In "a/../../escape.txt" the depth goes 1, 0, -1, so it leaves the target although it starts
  // inside. Three entries exceed the limit of 2. Two files of 600 bytes each fit under 1000 but
  // add up to 1200, so the size is counted over the whole archive.
  const Case cases[] = {
      {"climbing", {{"ok.txt", "x"}, {"../escape.txt", "x"}}, {}, "Zip overlay package memiliki path tidak aman."},
      {"climbing later", {{"a/../../escape.txt", "x"}}, {}, "Zip overlay package memiliki path tidak aman."},
      {"absolute", {{"/tmp/escape.txt", "x"}}, {}, "Zip overlay package memiliki path tidak aman."},
      {"control character", {{"a\x01.txt", "x"}}, {}, "Zip overlay package memiliki path tidak aman."},
      {"too many entries",
       {{"a", "1"}, {"b", "2"}, {"c", "3"}},
       {2, 1 << 20},
       "Zip overlay package memiliki terlalu banyak file."},
      {"too large",
       {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}},
       {10, 1000},
       "Zip overlay package terlalu besar."},
      {"encrypted entry", {{"secret.txt", "x", ZipItem::Kind::Encrypted}}, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so files left by an earlier one cannot affect the
    // check below.
    fs::remove_all(dir.path);
    fs::create_directories(dir.path);
    auto r = extract_overlay_package_zip(make_zip(c.items), target, c.limits);
    ASSERT_FALSE(r);
    // The encrypted entry reports the archive reader's text, as no password is given when
    // unpacking.
    EXPECT_EQ(r.error().display(), c.text ? c.text : "No password provided");
    // Nothing but the target and the folders above it.
    for (const auto& e : fs::recursive_directory_iterator(dir.path)) {
      const std::string p = e.path().string();
      // A path passes if it lies under the target or is a leading part of it, such as "pkg". Files
      // already unpacked into the target, like "ok.txt", may therefore remain after a refusal.
      EXPECT_TRUE(p.starts_with(target.string()) || target.string().starts_with(p)) << p;
    }
  }
  // Bytes that are no archive fail on opening, with the reader's own text.
  auto r = extract_overlay_package_zip("not a zip", target);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().display(), "Not a zip archive");
}

TEST_F(PackageArchiveTest, FileCheckAgainstTheSignedDigests) {
  // "extra.txt" is unpacked but listed nowhere below, which matters for the last step.
  ASSERT_TRUE(extract_overlay_package_zip(make_zip({{"index.html", "page"}, {"js/app.js", "code"}, {"extra.txt", "x"}}),
                                          target));
  const auto listed = [](json files) { return json{{"files", std::move(files)}}; };
  // Both entries are written loosely on purpose: a leading or doubled slash, blanks around the
  // digest and uppercase hexadecimal digits must all be accepted.
  const json good = listed({{{"path", "/index.html"}, {"sha256", " " + sha256_hex("page") + " "}},
                            {{"path", "js//app.js"}, {"sha256", "  " + [] {
                                                        std::string h = sha256_hex("code");
                                                        for (char& c : h) c = static_cast<char>(std::toupper(c));
                                                        return h;
                                                      }()}}});
  // Passes although "extra.txt" is on disk, since only the listed files are checked and unlisted
  // ones are not an error here.
  EXPECT_TRUE(verify_overlay_package_files(target, good));

  // A digest of the wrong kind or blank counts as missing, not as a mismatch. "js/../index.html"
  // is refused although it leads to an existing file with the right digest. The missing file and
  // the folder carry the digest of empty content, so reading either of them as empty would wrongly
  // pass.
  const std::pair<json, std::string> refused[] = {
      {json::object(), "Manifest overlay package tidak memiliki daftar file."},
      {listed("x"), "Manifest overlay package tidak memiliki daftar file."},
      {listed(json::array()), "Manifest overlay package tidak memiliki file."},
      {listed({"index.html"}), "File manifest overlay package tidak memiliki path."},
      {listed({{{"path", "index.html"}, {"sha256", 5}}}), "File index.html tidak memiliki sha256."},
      {listed({{{"path", "index.html"}, {"sha256", " "}}}), "File index.html tidak memiliki sha256."},
      {listed({{{"path", "js/../index.html"}, {"sha256", sha256_hex("page")}}}),
       "Path file overlay package tidak aman: js/../index.html"},
      {listed({{{"path", "index.html"}, {"sha256", sha256_hex("other")}}}),
       "Hash file overlay package tidak cocok: index.html"},
      {listed({{{"path", "missing.txt"}, {"sha256", sha256_hex("")}}}), "No such file or directory"},
      {listed({{{"path", "js"}, {"sha256", sha256_hex("")}}}), "Is a directory"},
  };
  for (const auto& [payload, text] : refused) {
    SCOPED_TRACE(payload.dump());
    auto r = verify_overlay_package_files(target, payload);
    ASSERT_FALSE(r);
    // The stored text names the path as the manifest wrote it, and system failures keep the
    // system's own text.
    EXPECT_EQ(r.error().display(), text);
  }

  // After the check only the listed files stay.
  ASSERT_TRUE(remove_unlisted_package_files(target, good));
  // "extra.txt" is gone, while "js/" stays because a listed file lies in it. The list's
  // "/index.html" and "js//app.js" are matched in normalized form, or these files would have been
  // removed too.
  EXPECT_EQ(tree(target), (std::vector<std::string>{"index.html", "js/", "js/app.js"}));
}

}  // namespace
}  // namespace velmo
