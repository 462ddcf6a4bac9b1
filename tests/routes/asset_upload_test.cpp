/*
 * Uploads Base64 content through upload_asset into a temporary store and checks the resulting
 * path, address and bytes on disk. The fixture pairs that store with a clock set to a fixed time,
 * so the time inside the stored file names can be written out in the expected values. Refused
 * uploads are checked twice, by their error text and by the absence of a folder or file. The last
 * test needs no store, as it only covers turning JSON into the upload input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "overlay_server/asset_upload.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

using testing::read_file;

class UploadAssetTest : public ::testing::Test {
 protected:
  UploadAssetInput input(std::optional<std::string> sid, std::string item, std::string kind, std::string b64,
                         std::string name) {
    return UploadAssetInput{std::move(sid), std::move(item), std::move(kind), std::move(b64), std::move(name)};
  }
  // Must stay above state, whose initialiser uses dir.path: members are set up in the order they
  // are declared.
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
  // Milliseconds; this value is the middle part of each expected file name.
  ManualClock clock{1'700'000'000'042};
};

TEST_F(UploadAssetTest, StoresUnderTheCleanedPathAndAnswersItsUrl) {
  struct Case {
    std::optional<std::string> sid;
    std::string item, kind, name;
    std::string folder, file_name, url;
  };
  // A stored name is cleaned item id, clock, cleaned file name. "C:\x\clip.OGG" keeps its folders
  // because backslashes do not separate paths here: the colon and each backslash become "-",
  // giving "c--x-clip.ogg". In "../../etc/ding.mp3" only the last part remains. A session with
  // nothing usable in it becomes "default", and an unknown or empty kind goes to "assets/assets".
  const Case cases[] = {
      {"Ses_1", "Logo 1", "image", "Logo Final.PNG", "assets/images/ses_1", "logo-1-1700000000042-logo-final.png",
       "asset://local/logo-final.png"},
      {std::nullopt, "a", "!!", "archive.tar.json", "assets/assets/default", "a-1700000000042-archive-tar.json",
       "asset://local/archive-tar.json"},
      {"../..", "../../x", "../sound", "../../etc/ding.mp3", "assets/sounds/default", "x-1700000000042-ding.mp3",
       "asset://local/ding.mp3"},
      {"", "", "", "C:\\x\\clip.OGG", "assets/assets/default", "asset-1700000000042-c--x-clip.ogg",
       "asset://local/c--x-clip.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = upload_asset(*state, input(c.sid, c.item, c.kind, "aGVsbG8=", c.name), clock);
    ASSERT_TRUE(out) << out.error().display();
    EXPECT_EQ(out->file_name, c.file_name);
    EXPECT_EQ(out->asset_url, c.url);
    const auto want_path = dir.path / c.folder / c.file_name;
    EXPECT_EQ(out->source_path, want_path.string());
    EXPECT_EQ(read_file(want_path), "hello");
  }
  // Empty content is a valid upload and makes a file of 0 bytes.
  auto out = upload_asset(*state, input("s", "i", "image", "", "empty.png"), clock);
  ASSERT_TRUE(out);
  // Comparing the text also fixes the order of the keys, which a comparison of parsed objects
  // would not notice.
  EXPECT_EQ(to_json(*out).dump(), R"({"file_name":"i-1700000000042-empty.png","source_path":")" +
                                      (dir.path / "assets/images/s/i-1700000000042-empty.png").string() +
                                      R"(","asset_url":"asset://local/empty.png"})");
  EXPECT_EQ(std::filesystem::file_size(out->source_path), 0u);
}

TEST_F(UploadAssetTest, RefusalsWriteNothing) {
  struct Case {
    std::string b64, name, error;
  };
  // A length must be a multiple of 4, so 7, 9 and 30 fail before any symbol is looked at. In
  // "aGVsbG9=" the last symbol, 9, stands for 61 (binary 111101); with one "=" its two low bits
  // are unused and must be 0, as in 8, which is 60. ".png" counts as a name without an extension.
  const Case cases[] = {
      {"aGVsbG8=", "clip", "Unsupported file type"},
      {"aGVsbG8=", ".png", "Unsupported file type"},
      {"aGVsbG8=", "x.exe", "Unsupported file type"},
      {"aGVsbG8", "a.png", "Invalid Base64 length 7."},
      {"aGVs bG8=", "a.png", "Invalid Base64 length 9."},
      {"aGV-bG8=", "a.png", "Invalid Base64 symbol at offset 3."},
      {"aGVsbG9=", "a.png", "Invalid Base64 last symbol at offset 6."},
      {"aG==bG8=", "a.png", "Invalid Base64 symbol at offset 2."},
      {"data:image/png;base64,aGVsbG8=", "a.png", "Invalid Base64 length 30."},
  };
  for (const auto& c : cases) {
    auto out = upload_asset(*state, input("s", "i", "image", c.b64, c.name), clock);
    ASSERT_FALSE(out) << c.b64 << " " << c.name;
    EXPECT_EQ(out.error().display(), c.error);
  }
  // Even the folder is missing, so the checks run before anything is created.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "assets/images"));
}

TEST_F(UploadAssetTest, RefusesUploadsAbove50MiB) {
  // With 50 MiB, 52,428,800 / 3 gives 17,476,266; two more groups of 3 bytes make 52,428,804,
  // which is 4 over the limit. The text is valid Base64, so only its size can be refused.
  const std::string big((kMaxUploadBytes / 3 + 2) * 4, 'A');
  auto out = upload_asset(*state, input("s", "i", "image", big, "big.png"), clock);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().display(), "File terlalu besar (maksimal 50 MiB).");
  EXPECT_FALSE(std::filesystem::exists(dir.path / "assets/images"));
}

TEST_F(UploadAssetTest, AFolderLinkedOutsideTheAssetsIsRefused) {
  testing::TempDir outside;
  // The target path still reads as being under assets, but the link leads out of it, so the check
  // has to follow links rather than compare text.
  std::filesystem::create_directory_symlink(outside.path, dir.path / "assets" / "images");
  auto out = upload_asset(*state, input("s", "i", "image", "aGVsbG8=", "a.png"), clock);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().display(), "Lokasi file upload tidak valid.");
  EXPECT_FALSE(std::filesystem::exists(outside.path / "s" / "i-1700000000042-a.png"));
}

TEST(UploadAssetInputTest, ReadsTheObjectOrTheFiveValueArray) {
  // A null session counts as no session, and an unknown key such as "extra" is ignored.
  auto obj = upload_asset_input_from_json({{"session_id", nullptr},
                                           {"item_id", "i"},
                                           {"kind", "image"},
                                           {"bytes_base64", ""},
                                           {"filename", "a.png"},
                                           {"extra", 1}});
  ASSERT_TRUE(obj);
  EXPECT_FALSE(obj->session_id);
  EXPECT_EQ(obj->filename, "a.png");
  // The array form has no names, so the order decides: session, item, kind, content, file name.
  auto arr = upload_asset_input_from_json(json::array({"s", "i", "image", "", "a.png"}));
  ASSERT_TRUE(arr);
  EXPECT_EQ(arr->session_id, "s");
  EXPECT_FALSE(upload_asset_input_from_json({{"item_id", "i"}, {"kind", "k"}, {"bytes_base64", ""}}));
  EXPECT_FALSE(upload_asset_input_from_json({{"item_id", 1}, {"kind", "k"}, {"bytes_base64", ""}, {"filename", "f"}}));
  EXPECT_FALSE(upload_asset_input_from_json(json::array({"s", "i"})));
  EXPECT_FALSE(upload_asset_input_from_json("x"));
}

}  // namespace
}  // namespace velmo
