// The YouTube player's cached files over real HTTP on a free loopback port:
// audio with byte ranges, thumbnails whole, refused names, and only regular
// files of their own folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/routes/api_http_fixture.h"
#include "youtube/youtube_routes.h"

namespace velmo {
namespace {

// Each test gets a fresh fixture whose constructor has already put the YouTube routes on the app.
// The requests therefore reach the same state whose cache folder the tests fill below dir.path.
class YouTubeMediaHttp : public ApiHttpTest {
 protected:
  YouTubeMediaHttp() { install_youtube_routes(app, state->store, state->youtube); }
};

TEST_F(YouTubeMediaHttp, AudioAndThumbnailFiles) {
  // Byte i holds i modulo 256, so 300 bytes contain every byte value and wrap once (byte 256 is 0
  // again). A body cut at a zero byte or changed at a line break would fail the comparisons below.
  std::string audio(300, '\0');
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i);
  write_file(dir.path / "cache/youtube/audio/abc-123.m4a", audio);
  write_file(dir.path / "cache/youtube/audio/noext", "n");
  write_file(dir.path / "cache/youtube/thumbs/abc.jpg", "jpeg-bytes");

  auto whole = call("GET", "/api/youtube/audio/abc-123.m4a");
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.header("Content-Type"), "audio/mp4");
  EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");
  EXPECT_EQ(whole.body, audio);
  // Both ends of a byte range are inclusive: 0-99 is 100 bytes, hence substr(0, 100), and the 300
  // in Content-Range is the size of the whole file.
  auto part = call("GET", "/api/youtube/audio/abc-123.m4a", {}, "Range: bytes=0-99\r\n");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.header("Content-Range"), "bytes 0-99/300");
  EXPECT_EQ(part.body, audio.substr(0, 100));
  EXPECT_EQ(call("GET", "/api/youtube/audio/noext").header("Content-Type"), "application/octet-stream");

  // The same kind of header on a thumbnail has no effect: status 200, all ten bytes, and no
  // Accept-Ranges offering it.
  auto thumb = call("GET", "/api/youtube/thumb/abc.jpg", {}, "Range: bytes=0-1\r\n");
  EXPECT_EQ(thumb.status, 200);
  EXPECT_EQ(thumb.body, "jpeg-bytes");
  EXPECT_EQ(thumb.header("Content-Type"), "image/jpeg");
  EXPECT_FALSE(thumb.has_header("Accept-Ranges"));

  // One broken rule per name: a capital, a second dot, a leading dash, nothing at all, an encoded
  // slash, an encoded blank. The 400 sets them apart from a well-formed name without a file, which
  // gets 404.
  for (const char* name : {"Abc.m4a", "a.b.m4a", "-abc.m4a", "", "..%2Fsecret.m4a", "a%20b.m4a"}) {
    auto r = call("GET", std::string("/api/youtube/audio/") + name);
    EXPECT_EQ(r.status, 400) << name;
    EXPECT_EQ(r.body, R"({"error":"invalid-audio-file","ok":false})") << name;
  }
  EXPECT_EQ(call("GET", "/api/youtube/thumb/X.jpg").body, R"({"error":"invalid-thumbnail-file","ok":false})");
  // A valid name without a file is not found, never a page.
  auto missing = call("GET", "/api/youtube/audio/nothing.m4a");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, R"({"error":"not-found"})");
}

TEST_F(YouTubeMediaHttp, ServeOnlyRegularFilesOfTheirFolder) {
  const auto audio = dir.path / "cache/youtube/audio";
  const auto thumbs = dir.path / "cache/youtube/thumbs";
  write_file(audio / "real.mp3", "sound");
  write_file(dir.path / "secret.mp3", "outside");
  std::filesystem::create_symlink(dir.path / "secret.mp3", audio / "link-out.mp3");
  std::filesystem::create_symlink(audio / "real.mp3", audio / "link-in.mp3");
  // No file was written to the thumbnail folder in this test, and create_symlink and mkfifo do not
  // make missing parent folders.
  std::filesystem::create_directories(thumbs);
  std::filesystem::create_symlink(dir.path / "secret.mp3", thumbs / "link.jpg");
  std::filesystem::create_directories(audio / "folder.mp3");
  // Nobody ever writes to these: opening one for reading would wait forever.
  ASSERT_EQ(::mkfifo((audio / "pipe.mp3").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((thumbs / "pipe.jpg").c_str(), 0600), 0);

  // The control case: an ordinary file beside the others is served, so the 404s below come from
  // what the entries are, not from the folder or the extension.
  EXPECT_EQ(call("GET", "/api/youtube/audio/real.mp3").body, "sound");
  for (const char* target :
       {"/api/youtube/audio/link-out.mp3", "/api/youtube/audio/link-in.mp3", "/api/youtube/audio/pipe.mp3",
        "/api/youtube/audio/folder.mp3", "/api/youtube/thumb/link.jpg", "/api/youtube/thumb/pipe.jpg"}) {
    // A link is refused wherever it points: link-in.mp3 leads to the file just served and still
    // gives 404. The names themselves are well-formed, so the answer is not the 400 of a bad name.
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 404) << target;
    EXPECT_EQ(r.body, R"({"error":"not-found"})") << target;
  }
}

}  // namespace
}  // namespace velmo
