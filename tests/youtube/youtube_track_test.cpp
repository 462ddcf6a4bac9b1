// Track resolution called directly: the audio download's exact command line
// (also from a data folder with "%" in its path), the video id's sources,
// the thumbnail fetch's limits and the cache rows that may be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "overlay_server/safe_file_name.h"
#include "platform/app.h"
#include "store/kv_store.h"
#include "store/text.h"
#include "tests/support/test_state.h"
#include "tests/youtube/youtube_fixture.h"
#include "youtube/youtube_track.h"

namespace velmo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class YouTubeResolve : public ::testing::Test {
 protected:
  YouTubeResolve() : data(dir.path / "data 100% x"), store(testing::make_test_store(data)), app(system_clock(), 2) {}

  DResult<json> resolve(const json& request) { return resolve_youtube_track(app, *store, request); }
  fs::path audio_dir() const { return data / "cache" / "youtube" / "audio"; }
  // A folder that cannot be opened gives an empty list, because the iterator then equals the end.
  // Directory order is unspecified, so compare the result directly only when at most one file is
  // expected.
  std::vector<std::string> files(const fs::path& folder) const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    return out;
  }

  testing::TempDir dir;
  fs::path data;
  std::shared_ptr<StoreState> store;
  platform::App app;
  testing::YouTubeStandIns net{app};
};

// Resolving a search takes two yt-dlp runs, first for the metadata and then for the download. The
// second command line is compared whole, so an added, dropped or moved option fails here.
TEST_F(YouTubeResolve, DownloadCommandLineFromAFolderWithPercent) {
  net.ytdlp.set_metadata(net.search_answer("dQw4w9WgXcQ"));
  auto track = resolve(json{{"query", "  Gedung Tua "}});
  ASSERT_TRUE(track) << track.error().display();

  const auto calls = net.ytdlp.calls();
  ASSERT_EQ(calls.size(), 2u);
  // The blanks around the query are gone before it is put behind the search prefix.
  EXPECT_EQ(calls[0].args.back(), "ytsearch8:Gedung Tua");
  const std::string file = (*track)["audioFile"];
  // The part of the name after the id and dash is not fixed by this test, so the stem is read from
  // the returned record and reused in the expected output template.
  const std::string stem = file.substr(0, file.find('.'));
  EXPECT_TRUE(stem.starts_with("dqw4w9wgxcq-"));
  const std::string cache = (data / "cache" / "youtube").string();
  std::string escaped = audio_dir().string();
  // yt-dlp reads the value of -o as a template in which "%" starts a field, so a literal one must
  // be doubled: "data 100% x" becomes "data 100%% x". The "%(ext)s" added later stays single
  // because it is a field.
  escaped.replace(escaped.find('%'), 1, "%%");
  const std::vector<std::string> download = {"-f",
                                             "bestaudio[ext=m4a]/bestaudio[ext=webm]/bestaudio/best",
                                             "--cache-dir",
                                             cache,
                                             "--no-playlist",
                                             "--no-warnings",
                                             "--socket-timeout",
                                             "12",
                                             "--retries",
                                             "1",
                                             "--max-filesize",
                                             "40M",
                                             "-o",
                                             escaped + "/" + stem + ".%(ext)s",
                                             "https://www.youtube.com/watch?v=dQw4w9WgXcQ"};
  EXPECT_EQ(calls[1].args, download);
  // The working folder and --cache-dir are plain paths, not templates, so their "%" is not
  // doubled.
  EXPECT_EQ(fs::path(calls[1].working_dir), fs::path(cache));
  EXPECT_EQ(files(audio_dir()), std::vector<std::string>{file});
  EXPECT_EQ(fs::file_size(audio_dir() / file), 4096u);
}

TEST_F(YouTubeResolve, VideoIdSourcesAndDefaults) {
  struct Case {
    json metadata;
    json request;
    std::string id;
  };
  const std::string link = "https://youtu.be/fromLink";
  // The first two ids end at "&" and "?". In the third case the short link has nothing after its
  // slash, so the id comes from original_url. In the fourth the id is blank and no address is
  // given, so the requested link supplies it.
  const Case cases[] = {
      {{{"webpage_url", "https://www.youtube.com/watch?v=abc&t=5"}}, {{"query", "a"}}, "abc"},
      {{{"webpage_url", "https://youtu.be/abc?t=5"}}, {{"query", "b"}}, "abc"},
      {{{"webpage_url", "https://youtu.be/"}, {"original_url", "https://www.youtube.com/watch?v=next"}},
       {{"query", "c"}},
       "next"},
      {{{"id", "  "}, {"title", " "}}, {{"url", link}}, "fromLink"},
  };
  // Every case asks for something different, since a repeated request could be answered from the
  // row stored by an earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    net.ytdlp.set_metadata(c.metadata);
    auto track = resolve(c.request);
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ((*track)["videoId"], c.id);
  }
  // Nothing but a link: the defaults, and the still image of the id, which
  // cannot be fetched here.
  auto last = *resolve(json{{"url", link + "2"}});
  // The metadata of the last case is still set, so this also shows that a blank title counts as
  // missing.
  EXPECT_EQ(last["title"], "YouTube Request");
  EXPECT_EQ(last["artist"], "YouTube");
  EXPECT_EQ(last["durationSec"], 180);
  EXPECT_EQ(last["url"], link + "2");
  EXPECT_EQ(last["remoteThumbnail"], "https://i.ytimg.com/vi/fromLink2/hqdefault.jpg");
  EXPECT_EQ(last["thumbnail"], last["remoteThumbnail"]);
  EXPECT_TRUE(last["thumbnailFile"].is_null());
}

TEST_F(YouTubeResolve, OnlyPlainVideoIdsMakeFiles) {
  // The three ids hold path characters, hold a space, and are one character over the limit of 64.
  for (const std::string& bad : std::vector<std::string>{"../../etc", "a b", std::string(65, 'x')}) {
    net.ytdlp.set_metadata(json{{"id", bad}});
    EXPECT_EQ(resolve(json{{"query", "q " + bad}}).error().display(), "Video YouTube tidak ditemukan.");
  }
  EXPECT_EQ(net.ytdlp.calls().size(), 3u);  // metadata only: nothing downloaded

  // The longest id is cut in the file name, which the file routes still serve.
  const std::string id(64, 'A');
  net.ytdlp.set_metadata(json{{"id", id}, {"thumbnail", net.thumb_url("/t.png")}});
  auto track = resolve(json{{"query", "long"}});
  ASSERT_TRUE(track) << track.error().display();
  // Only the file names are lower-cased and cut to 60 characters of the id; the record keeps all
  // 64 in their original case.
  EXPECT_EQ((*track)["videoId"], id);
  for (const char* key : {"audioFile", "thumbnailFile"}) {
    const std::string name = (*track)[key];
    EXPECT_TRUE(name.starts_with(std::string(60, 'a') + "-")) << name;
    // A name that sanitizing leaves unchanged is one the file routes accept as it stands.
    EXPECT_EQ(sanitize_file_name(name), name);
  }
}

TEST_F(YouTubeResolve, ThumbnailFetchLimits) {
  // One byte more than 5 MiB, that is 5,242,881 bytes. The handler below refers to this string, so
  // it must outlive the requests.
  const std::string big(5 * 1024 * 1024 + 1, 'b');
  net.thumbs.set_handler([&](const fakes::WebRequest& r) -> fakes::WebResponse {
    const auto& t = r.target;
    if (t == "/a.webp?x=1") return {200, {{"Content-Type", "application/octet-stream"}}, "webp"};
    if (t == "/plain") return {200, {}, "jpeg"};
    if (t == "/missing") return {404, {}, "no"};
    if (t == "/empty") return {200, {{"Content-Type", "image/png"}}, ""};
    if (t == "/big") return {200, {{"Content-Type", "image/png"}}, big};
    // The first request is https, but following this answer would leave it for plain http.
    if (t == "/to-http") return {302, {{"Location", "http://127.0.0.1:9/x.png"}}, ""};
    if (t == "/loop") return {302, {{"Location", "/loop"}}, ""};
    if (t == "/hop") return {302, {{"Location", "/a.webp?x=1"}}, ""};
    return {200, {{"Content-Type", "image/gif"}}, "gif"};
  });
  struct Case {
    std::string remote;
    const char* saved;  // extension, or nullptr when nothing is saved
  };
  // An image content type decides the extension, as for "/g". Without one it comes from the path,
  // ignoring the query, so "/a.webp?x=1" gives "webp", and "/plain" falls back to "jpg". "/hop"
  // ends at the webp picture yet is saved as "jpg", so the path that counts is the one first asked
  // for, not the redirect's target.
  const Case cases[] = {
      {net.thumb_url("/a.webp?x=1"), "webp"}, {net.thumb_url("/plain"), "jpg"},
      {net.thumb_url("/hop"), "jpg"},         {"  " + net.thumb_url("/g") + " ", "gif"},
      {net.thumb_url("/missing"), nullptr},   {net.thumb_url("/empty"), nullptr},
      {net.thumb_url("/big"), nullptr},       {net.thumb_url("/to-http"), nullptr},
      {net.thumb_url("/loop"), nullptr},      {"http://127.0.0.1:" + std::to_string(net.thumbs.port()) + "/g", nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    net.ytdlp.set_metadata(json{{"id", "thumb"}, {"thumbnail", c.remote}});
    // The video id is the same in every round, so the counter in the query is what keeps the
    // rounds from sharing a cache row.
    auto track = resolve(json{{"query", "thumb " + std::to_string(n++)}});
    // A picture that cannot be fetched never fails the track; the record then keeps the remote
    // address.
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ((*track)["remoteThumbnail"], trim(c.remote));
    if (c.saved == nullptr) {
      EXPECT_TRUE((*track)["thumbnailFile"].is_null());
      EXPECT_EQ((*track)["thumbnail"], (*track)["remoteThumbnail"]);
      continue;
    }
    const std::string name = (*track)["thumbnailFile"];
    EXPECT_TRUE(name.ends_with(std::string(".") + c.saved)) << name;
    EXPECT_EQ((*track)["thumbnail"], "http://127.0.0.1:18991/api/youtube/thumb/" + name);
  }
}

TEST_F(YouTubeResolve, ThumbnailsComeOnlyFromPublicAddresses) {
  // The stand-in on loopback is reached only while the tests let its port through.
  net.ytdlp.set_metadata(json{{"id", "local"}, {"thumbnail", net.thumb_url("/g.png")}});
  // The certificate stays the same and only the port is withdrawn, so a refusal here is due to the
  // address and not to a failed TLS check.
  app.manage(std::make_shared<FetchReach>(FetchReach{0, net.ca.ca_pem}));
  auto refused = resolve(json{{"query", "local"}});
  ASSERT_TRUE(refused) << refused.error().display();
  EXPECT_TRUE((*refused)["thumbnailFile"].is_null());
  EXPECT_EQ((*refused)["thumbnail"], net.thumb_url("/g.png"));
  // A private or link-local address is never connected to.
  for (const char* remote : {"https://10.0.0.1/t.png", "https://169.254.169.254/t.png", "https://[::1]/t.png"}) {
    SCOPED_TRACE(remote);
    // Besides the private and link-local addresses, the list holds the IPv6 loopback.
    net.ytdlp.set_metadata(json{{"id", "private"}, {"thumbnail", remote}});
    auto track = resolve(json{{"query", std::string("private ") + remote}});
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_TRUE((*track)["thumbnailFile"].is_null());
  }
  // With the reach restored, the same picture address works again, which shows that the reach
  // caused the earlier refusal. The query is new because the record for "local" was made without a
  // picture.
  app.manage(std::make_shared<FetchReach>(net.reach()));
  net.ytdlp.set_metadata(json{{"id", "local2"}, {"thumbnail", net.thumb_url("/g.png")}});
  auto fetched = resolve(json{{"query", "local again"}});
  ASSERT_TRUE(fetched) << fetched.error().display();
  EXPECT_FALSE((*fetched)["thumbnailFile"].is_null());
}

TEST_F(YouTubeResolve, LastThumbnailOfTheListWhenNoneIsNamed) {
  // The blank thumbnail counts as none. In the list, the final entry has no url and another has a
  // number for one, so the last usable address is "/last.png".
  net.ytdlp.set_metadata(json{
      {"id", "list"},
      {"thumbnail", " "},
      {"thumbnails",
       {{{"url", net.thumb_url("/first.png")}}, {{"url", 5}}, {{"url", net.thumb_url("/last.png")}}, {{"width", 3}}}}});
  auto track = resolve(json{{"query", "list"}});
  ASSERT_TRUE(track) << track.error().display();
  EXPECT_EQ((*track)["remoteThumbnail"], net.thumb_url("/last.png"));
  std::ifstream saved(data / "cache" / "youtube" / "thumbs" / (*track)["thumbnailFile"].get<std::string>());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "png-bytes:/last.png");
}

TEST_F(YouTubeResolve, StoredRowsAreUsedOnlyWithTheirServableFiles) {
  net.ytdlp.set_metadata(net.search_answer("abc"));
  // The row is stored under "lagu" and found below by " LAGU", so the key ignores outer blanks and
  // case.
  const std::string key = youtube_cache_key(false, "lagu");
  fs::create_directories(audio_dir());
  fs::create_directories(data / "cache" / "youtube" / "thumbs");
  std::ofstream(audio_dir() / "real.m4a") << "audio";
  std::ofstream(data / "cache" / "youtube" / "thumbs" / "real.png") << "png";
  fs::create_symlink(audio_dir() / "real.m4a", audio_dir() / "link.m4a");

  // Resolving would not produce this audioUrl itself, so getting it back proves that the row was
  // returned untouched.
  const json good = {{"audioFile", "real.m4a"}, {"thumbnailFile", "real.png"}, {"audioUrl", "as stored"}};
  ASSERT_TRUE(kv_set(*store, kYouTubeCacheNamespace, key, good));
  EXPECT_EQ(*resolve(json{{"query", " LAGU"}}), good);
  EXPECT_TRUE(net.ytdlp.calls().empty());

  // In order: a symbolic link, a path with folder parts, a name with a capital letter, a blank
  // name, a missing thumbnail beside good audio, and missing audio. One bad file is enough to
  // reject the row.
  const json unusable[] = {
      {{"audioFile", "link.m4a"}},
      {{"audioFile", "../audio/real.m4a"}},
      {{"audioFile", "Real.m4a"}},
      {{"audioFile", " "}},
      {{"audioFile", "real.m4a"}, {"thumbnailFile", "gone.png"}},
      {{"audioFile", "gone.m4a"}, {"thumbnailFile", nullptr}},
  };
  std::size_t expected_calls = 0;
  for (const auto& row : unusable) {
    SCOPED_TRACE(row.dump());
    // The previous round left a fresh record under this key, so the bad row has to be written
    // again each time.
    ASSERT_TRUE(kv_set(*store, kYouTubeCacheNamespace, key, row));
    auto track = resolve(json{{"query", "lagu"}});
    ASSERT_TRUE(track) << track.error().display();
    EXPECT_EQ((*track)["videoId"], "abc");
    // The calls add up over the rounds, with a metadata run and a download for each rejected row:
    // 2, 4 and so on up to 12.
    EXPECT_EQ(net.ytdlp.calls().size(), expected_calls += 2);
    // The fresh record replaced the row.
    EXPECT_EQ(**kv_get(*store, kYouTubeCacheNamespace, key), *track);
  }
}

}  // namespace
}  // namespace velmo
