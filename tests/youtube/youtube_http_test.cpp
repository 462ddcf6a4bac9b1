// The YouTube queue over real HTTP on a free loopback port: a query and a
// link resolved through the yt-dlp stand-in into cached files that the file
// routes serve, the cache, every failure text, and enqueue, advance, clear,
// stop, the queue limit, the comment test and a broken lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "store/preferences.h"
#include "tests/routes/api_http_fixture.h"
#include "tests/youtube/youtube_fixture.h"
#include "youtube/youtube_queue.h"
#include "youtube/youtube_routes.h"

namespace velmo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs each test against the installed YouTube routes, with `net` standing in for yt-dlp and the
// thumbnail server. Requests go through send(), which checks the status and parses the answer, or
// through the base's call() where a test needs the raw reply.
class YouTubeHttp : public ApiHttpTest {
 protected:
  YouTubeHttp() { install_youtube_routes(app, state->store, state->youtube); }

  json send(std::string_view method, std::string_view target, const json& body = nullptr, int status = 200) {
    // A null body is sent as no body at all, not as the JSON text "null".
    auto reply = call(method, target, body.is_null() ? "" : body.dump());
    EXPECT_EQ(reply.status, status) << method << " " << target << " " << reply.body;
    return body_json(reply);
  }
  json queue_state() { return send("GET", "/api/youtube/queue"); }
  // The failure text of a POST that must answer 500.
  std::string failure(std::string_view target, const json& body) {
    auto r = send("POST", target, body, 500);
    EXPECT_EQ(r["ok"], false);
    // An answer without an "error" gives "", which then fails the caller's comparison.
    return r.value("error", "");
  }
  fs::path audio_dir() const { return dir.path / "cache" / "youtube" / "audio"; }

  testing::YouTubeStandIns net{app};
};

TEST_F(YouTubeHttp, QueryResolvesIntoServedFilesAndIsCached) {
  net.ytdlp.set_metadata(net.search_answer("dQw4w9WgXcQ"));
  auto added = send("POST", "/api/youtube/queue", json{{"query", "Gedung Tua"}});
  ASSERT_EQ(added["ok"], true) << added;
  const json track = added["track"];
  const std::string audio = track["audioFile"];
  const std::string thumb = track["thumbnailFile"];
  // The file name starts with the video id in lower case, while the track's videoId and remote
  // addresses keep the id as it was written.
  EXPECT_TRUE(std::regex_match(audio, std::regex(R"(dqw4w9wgxcq-\d+\.m4a)"))) << audio;
  EXPECT_TRUE(std::regex_match(thumb, std::regex(R"(dqw4w9wgxcq-\d+\.png)"))) << thumb;
  // The number at the end counts the tracks: this is the first one.
  EXPECT_TRUE(std::regex_match(track["id"].get<std::string>(), std::regex(R"(youtube-track-\d+-1)")));
  EXPECT_EQ(track["audioUrl"], "http://127.0.0.1:18991/api/youtube/audio/" + audio);
  EXPECT_EQ(track["thumbnail"], "http://127.0.0.1:18991/api/youtube/thumb/" + thumb);
  EXPECT_EQ(track["remoteThumbnail"], net.thumb_url("/vi/dQw4w9WgXcQ.jpg"));
  EXPECT_EQ(track["title"], "Gedung Tua");
  EXPECT_EQ(track["artist"], "Band");
  EXPECT_EQ(track["durationSec"], 213);
  EXPECT_EQ(track["url"], "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
  EXPECT_EQ(track["videoId"], "dQw4w9WgXcQ");
  EXPECT_EQ(track["requestedBy"], "Viewer");
  EXPECT_EQ(track["sourceEvent"], "manual");
  // Nothing was playing, so the track becomes the current one at once and does not wait in the
  // queue.
  EXPECT_EQ(added["state"]["current"], track);
  EXPECT_EQ(added["state"]["seq"], 1);
  EXPECT_EQ(added["state"]["playbackSeq"], 1);

  auto whole = call("GET", "/api/youtube/audio/" + audio);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body.size(), 4096u);
  // Both ends of a byte range are included, so 0-99 is 100 bytes.
  auto part = call("GET", "/api/youtube/audio/" + audio, {}, "Range: bytes=0-99\r\n");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, whole.body.substr(0, 100));
  EXPECT_EQ(call("GET", "/api/youtube/thumb/" + thumb).body, "png-bytes:/vi/dQw4w9WgXcQ.jpg");

  // The same request, however written, comes from the cache.
  ASSERT_EQ(net.ytdlp.calls().size(), 2u);
  // Outer blanks and letter case do not make it a different request. An empty requestedBy is kept
  // as given; the default "Viewer" is only for a request that leaves it out.
  auto again = send("POST", "/api/youtube/queue", json{{"query", "  gedung TUA "}, {"requestedBy", ""}});
  // Still the two calls of the first request, one for the metadata and one for the download.
  EXPECT_EQ(net.ytdlp.calls().size(), 2u);
  EXPECT_EQ(again["track"]["audioFile"], audio);
  EXPECT_EQ(again["track"]["requestedBy"], "");
  // The first track is still current, so this one waits.
  EXPECT_EQ(again["state"]["queue"].size(), 1u);

  // A deleted audio file is resolved again, into new files.
  fs::remove(audio_dir() / audio);
  auto fresh = send("POST", "/api/youtube/queue", json{{"query", "Gedung Tua"}});
  // Metadata and download are both run again: 2 + 2 calls.
  EXPECT_EQ(net.ytdlp.calls().size(), 4u);
  EXPECT_NE(fresh["track"]["audioFile"], audio);
  EXPECT_EQ(call("GET", "/api/youtube/audio/" + fresh["track"]["audioFile"].get<std::string>()).status, 200);
}

TEST_F(YouTubeHttp, LinksAreLoadedAndOtherAddressesSearched) {
  net.ytdlp.set_metadata(json{{"id", "abc"}, {"title", "Satu"}, {"thumbnail", net.thumb_url("/abc.png")}});
  send("POST", "/api/youtube/queue", json{{"url", " https://www.youtube.com/watch?v=abc "}});
  send("POST", "/api/youtube/queue", json{{"query", "putar (https://youtu.be/abc), ya"}});
  // "url" goes before "query", and an address that is not a YouTube link is handed to yt-dlp as
  // search words, not as an address to open.
  send("POST", "/api/youtube/queue", json{{"url", "http://10.0.0.1/admin"}, {"query", "ignored"}});
  send("POST", "/api/youtube/queue", json{{"url", "-o /tmp/x"}});
  const auto calls = net.ytdlp.calls();
  // Four requests with two calls each, the metadata call at the even positions. The first two name
  // the same video but differ in their address, and neither is answered from the cache.
  ASSERT_EQ(calls.size(), 8u);
  // Only the end of the command line is compared; the options before it are left open.
  const auto tail = [](const testing::FakeYtDlp::Call& c) {
    return std::vector<std::string>(c.args.end() - 3, c.args.end());
  };
  EXPECT_EQ(tail(calls[0]), (std::vector<std::string>{"--no-playlist", "--", "https://www.youtube.com/watch?v=abc"}));
  EXPECT_EQ(tail(calls[2]), (std::vector<std::string>{"--no-playlist", "--", "https://youtu.be/abc"}));
  EXPECT_EQ(tail(calls[4]), (std::vector<std::string>{"1", "--", "ytsearch8:http://10.0.0.1/admin"}));
  // The "--" ends the options, and the search prefix stands before the text, so words that begin
  // with "-" cannot be taken for an option.
  EXPECT_EQ(tail(calls[6]), (std::vector<std::string>{"1", "--", "ytsearch8:-o /tmp/x"}));
}

TEST_F(YouTubeHttp, FailureTexts) {
  const std::string no_python =
      " | python3 -m yt_dlp: No such file or directory"
      " | python -m yt_dlp: No such file or directory";
  const std::string refused = "yt-dlp gagal dijalankan: yt-dlp: ERROR: [youtube] stand-in refused the request";
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "   "}}), "Komentar YouTube kosong.");
  // An empty "url" still wins over a filled "query": being present is what counts.
  EXPECT_EQ(failure("/api/youtube/queue", json{{"url", ""}, {"query", "lagu"}}), "Komentar YouTube kosong.");
  // A value that is not a string counts as empty.
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", 5}}), "Komentar YouTube kosong.");
  // These requests were refused before yt-dlp was started.
  EXPECT_TRUE(net.ytdlp.calls().empty());

  net.ytdlp.set_metadata_mode("fail");
  EXPECT_EQ(failure("/api/youtube/queue", json{{"url", "https://youtu.be/abc"}}),
            "Load YouTube URL gagal: " + refused + no_python);
  // A link and a search fail with the same inner text but a different beginning.
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}), "Pencarian YouTube gagal: " + refused + no_python);
  net.ytdlp.set_metadata_mode("ok");
  // Here yt-dlp succeeds with an empty list, so the text is about the missing video and names no
  // command.
  net.ytdlp.set_metadata(json{{"entries", json::array()}});
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}), "Video YouTube tidak ditemukan.");

  // "lagu" is asked for again and again from here on. That works only because a failed request
  // leaves nothing in the cache; otherwise the later modes would not be reached.
  net.ytdlp.set_metadata(json{{"id", "abc"}, {"thumbnail", net.thumb_url("/t.png")}});
  for (const char* mode : {"none", "empty"}) {
    net.ytdlp.set_download_mode(mode);
    EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}),
              "Audio YouTube gagal dicache: Audio YouTube tidak berhasil dicache.")
        << mode;
  }
  net.ytdlp.set_download_mode("fail");
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}),
            "Audio YouTube gagal dicache: yt-dlp gagal dijalankan: yt-dlp: ERROR: unable to download video data: "
            "HTTP Error 403: Forbidden" +
                no_python);
  net.ytdlp.set_download_mode("hang");
  // Short enough for the test to wait out. The destructor of `net` puts the build settings back.
  build_settings().ytdlp_download_timeout_ms = 300;
  // Unlike a failed run, a time-out is not followed by the Python attempts, so their errors are
  // absent.
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}),
            "Audio YouTube gagal dicache: yt-dlp gagal dijalankan: yt-dlp timed out after 300 ms");
  // What the failed downloads left is gone; nothing was queued.
  EXPECT_TRUE(fs::is_empty(audio_dir()));
  // A failed request does not count as a change of the queue.
  EXPECT_EQ(queue_state()["seq"], 0);
  EXPECT_TRUE(queue_state()["current"].is_null());
}

TEST_F(YouTubeHttp, AThumbnailServerThatFailsLeavesTheRemoteAddress) {
  net.ytdlp.set_metadata(json{{"id", "abc"}, {"thumbnail", net.thumb_url("/missing.png")}});
  auto track = send("POST", "/api/youtube/queue", json{{"query", "lagu"}})["track"];
  EXPECT_TRUE(track["thumbnailFile"].is_null());
  EXPECT_EQ(track["thumbnail"], net.thumb_url("/missing.png"));
  EXPECT_EQ(track["remoteThumbnail"], net.thumb_url("/missing.png"));
}

// Each enqueue() asks for the same words, so only the first one runs yt-dlp and the rest come from
// the cache. Tracks made this way are told apart by their ids.
class YouTubeQueueHttp : public YouTubeHttp {
 protected:
  YouTubeQueueHttp() { net.ytdlp.set_metadata(net.search_answer("abc")); }
  json enqueue(const json& extra = json::object()) {
    json body = {{"query", "lagu"}};
    // Fields in `extra` replace those of the same name, "query" included.
    body.update(extra);
    return send("POST", "/api/youtube/queue", body);
  }
};

TEST_F(YouTubeQueueHttp, EnqueueAdvanceClearAndStop) {
  auto first = enqueue({{"playbackMode", "main-app-audio"}});
  EXPECT_EQ(first["state"]["playbackMode"], "overlay-audio");  // an idle player resets the mode
  auto second = enqueue({{"playbackMode", "main-app-audio"}, {"requestedBy", "budi"}, {"sourceEvent", "chat"}});
  // A track is current now, so the requested mode is taken over.
  EXPECT_EQ(second["state"]["playbackMode"], "main-app-audio");
  EXPECT_EQ(second["state"]["queue"], json::array({second["track"]}));
  EXPECT_TRUE(second["track"]["id"].get<std::string>().ends_with("-2"));
  EXPECT_EQ(second["track"]["requestedBy"], "budi");
  EXPECT_EQ(second["track"]["sourceEvent"], "chat");
  EXPECT_EQ(second["state"]["seq"], 2);
  // A track that only joins the queue raises seq from 1 to 2 but leaves playbackSeq, which moves
  // when playback itself changes.
  EXPECT_EQ(second["state"]["playbackSeq"], 1);

  // The body has no influence on advancing.
  auto advanced = send("PATCH", "/api/youtube/queue", json{{"ignored", true}});
  EXPECT_EQ(advanced["ok"], true);
  EXPECT_EQ(advanced["state"]["current"], second["track"]);
  EXPECT_EQ(advanced["state"]["queue"], json::array());
  EXPECT_EQ(advanced["state"]["playbackSeq"], 2);
  // Advancing also puts the mode back.
  EXPECT_EQ(advanced["state"]["playbackMode"], "overlay-audio");

  // A player claims; clearing without stop keeps the track and its status.
  enqueue();
  send("POST", "/api/youtube/player",
       json{{"owner", "overlay"}, {"clientId", "ov-1"}, {"currentTime", 3}, {"isPlaying", true}});
  auto cleared = send("DELETE", "/api/youtube/queue");
  EXPECT_EQ(cleared["state"]["current"], second["track"]);
  EXPECT_EQ(cleared["state"]["queue"], json::array());
  // The player loses its claim, while the playing state and the position it reported stay.
  EXPECT_EQ(cleared["state"]["activeClientId"], "");
  EXPECT_EQ(cleared["state"]["isPlaying"], true);
  EXPECT_EQ(cleared["state"]["currentTime"], 3);
  // The second enqueue left 2; advancing, the third enqueue and clearing make it 5. The player's
  // report is not counted.
  EXPECT_EQ(cleared["state"]["seq"], 5);

  auto stopped = send("POST", "/api/youtube/queue/stop");
  EXPECT_TRUE(stopped["state"]["current"].is_null());
  EXPECT_EQ(stopped["state"]["isPlaying"], false);
  EXPECT_EQ(stopped["state"]["currentTime"], 0);
  EXPECT_EQ(stopped["state"]["playbackOwner"], "");
  // Stopping counts as a change of playback, from 2 to 3; clearing did not.
  EXPECT_EQ(stopped["state"]["playbackSeq"], 3);

  // Advancing an empty queue still counts.
  auto empty = send("PATCH", "/api/youtube/queue");
  EXPECT_TRUE(empty["state"]["current"].is_null());
  EXPECT_EQ(empty["state"]["playbackSeq"], 4);
  EXPECT_EQ(empty["state"]["seq"], 7);
  EXPECT_EQ(queue_state(), empty["state"]);
}

TEST_F(YouTubeQueueHttp, QueueLimit) {
  auto* store = &state->store;
  ASSERT_TRUE(set_preference(*store, "app-rules", "youtube-playlist.maxQueue", 2));
  // This track becomes the current one, and the limit does not count it.
  enqueue();
  std::vector<std::string> ids;
  // Three tracks want to wait where two may: the oldest, ids[0], is dropped, and ids[1] and ids[2]
  // remain.
  for (int i = 0; i < 3; ++i) ids.push_back(enqueue()["track"]["id"]);
  auto q = queue_state()["queue"];
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0]["id"], ids[1]);
  EXPECT_EQ(q[1]["id"], ids[2]);
  // Dropping an older track to make room is not reported as an error.
  EXPECT_EQ(queue_state()["lastError"], "");

  // With a limit of 0 the new track goes at once, and the answer says so.
  ASSERT_TRUE(set_preference(*store, "app-rules", "youtube-playlist.maxQueue", 0));
  auto dropped = enqueue();
  // The two tracks that were waiting are gone too, as the limit applies to the whole queue.
  EXPECT_EQ(dropped["state"]["queue"], json::array());
  EXPECT_EQ(dropped["state"]["lastError"], kYouTubeQueueFull);
  // The answer still describes the track although it is no longer queued.
  EXPECT_TRUE(dropped["track"].is_object());
  // The next enqueue empties it again.
  ASSERT_TRUE(set_preference(*store, "app-rules", "youtube-playlist.maxQueue", 50));
  EXPECT_EQ(enqueue()["state"]["lastError"], "");
}

TEST_F(YouTubeQueueHttp, CommentTest) {
  // A trigger with no words after it, a comment without the trigger and a body without a comment
  // are all skipped. That is a normal answer with status 200, and it leaves the state as it was.
  for (const json& body : {json{{"comment", "play"}}, json{{"comment", "PLAY  "}, {"commandPrefix", ""}},
                           json{{"comment", "lagu bagus"}}, json::object()}) {
    auto r = send("POST", "/api/youtube/test-comment", body);
    EXPECT_EQ(r["skipped"], "no-trigger-match") << body;
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["state"], queue_state());
  }
  EXPECT_TRUE(net.ytdlp.calls().empty());
  // The trigger is matched in any letter case, and the colon and blank after it are not part of
  // the search.
  auto r = send("POST", "/api/youtube/test-comment", json{{"comment", "Play: Gedung Tua"}});
  EXPECT_EQ(r["track"]["requestedBy"], "Dock Test");
  EXPECT_EQ(r["track"]["sourceEvent"], "manual");
  // The first call is the metadata search, and its last argument is the searched text.
  EXPECT_EQ(net.ytdlp.calls().at(0).args.back(), "ytsearch8:Gedung Tua");
  auto by = send("POST", "/api/youtube/test-comment",
                 json{{"comment", "!yt gedung tua"}, {"commandPrefix", "!YT"}, {"requestedBy", "sari"}});
  EXPECT_EQ(by["track"]["requestedBy"], "sari");
  EXPECT_EQ(net.ytdlp.calls().size(), 2u);  // the second came from the cache
  net.ytdlp.set_metadata_mode("fail");
  // "lain" has not been asked for before. Words already in the cache would succeed without
  // reaching the failing yt-dlp.
  EXPECT_TRUE(failure("/api/youtube/test-comment", json{{"comment", "play lain"}}).starts_with("Pencarian YouTube"));
}

TEST_F(YouTubeQueueHttp, ABrokenLockAnswersOnlyWhereTheRouteHasAFailureAnswer) {
  // With "lagu" cached, the failures below cannot come from yt-dlp, only from the lock.
  enqueue();  // cached from here on
  state->youtube.player.mark_broken();
  EXPECT_EQ(failure("/api/youtube/queue", json{{"query", "lagu"}}), "YouTube state lock failed.");
  // Even a skipped comment needs the lock, because its answer includes the state.
  EXPECT_EQ(failure("/api/youtube/test-comment", json{{"comment", "play"}}), "YouTube state lock failed.");
  EXPECT_EQ(failure("/api/youtube/test-comment", json{{"comment", "play lagu"}}), "YouTube state lock failed.");
  // These routes have no failure answer of their own, so a broken lock makes them answer as if
  // nothing were found.
  for (const auto& [method, target] :
       {std::pair{"GET", "/api/youtube/queue"}, std::pair{"DELETE", "/api/youtube/queue"},
        std::pair{"PATCH", "/api/youtube/queue"}, std::pair{"POST", "/api/youtube/queue/stop"},
        std::pair{"POST", "/api/youtube/player"}, std::pair{"GET", "/api/youtube/player/visuals"}}) {
    auto r = call(method, target);
    EXPECT_EQ(r.status, 404) << target;
    // The reason must not show in the body.
    EXPECT_EQ(r.body.find("lock"), std::string::npos) << target;
  }
}

TEST_F(YouTubeQueueHttp, BodiesThatAreNotJsonAreRefused) {
  for (const char* target : {"/api/youtube/queue", "/api/youtube/test-comment", "/api/youtube/player"}) {
    auto r = call("POST", target, "{not json");
    // A body that cannot be parsed is refused with 400, apart from the 500 used when a readable
    // request fails.
    EXPECT_EQ(r.status, 400) << target;
    EXPECT_EQ(r.body, R"({"error":"invalid-json","ok":false})");
  }
  // None of the refused requests reached the queue.
  EXPECT_EQ(queue_state()["seq"], 0);
}

}  // namespace
}  // namespace velmo
