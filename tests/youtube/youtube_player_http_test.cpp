// The player pages' reports over real HTTP, on a manual clock: claims,
// heartbeats, releases, "ended" and errors from overlays and the main
// window, the two refusals, and the limits on what a report may carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/routes/api_http_fixture.h"
#include "youtube/youtube_routes.h"

namespace velmo {
namespace {

using nlohmann::json;

struct ManualClockHolder {
  ManualClock clock;
};

class YouTubePlayerHttp : public ManualClockHolder, public ApiHttpTest {
 protected:
  YouTubePlayerHttp() : ApiHttpTest(clock) { install_youtube_routes(app, state->store, state->youtube); }

  // Puts tracks into the record as an enqueue would have.
  void set_tracks(const char* current, const std::vector<const char*>& queued) {
    auto lock = state->youtube.player.lock_unless_broken();
    ASSERT_TRUE(lock);
    (*lock)->current = current ? json{{"id", current}} : json(nullptr);
    (*lock)->queue.clear();
    for (const char* id : queued) (*lock)->queue.push_back(json{{"id", id}});
  }
  json report(const json& body) {
    auto r = call("POST", "/api/youtube/player", body.dump());
    EXPECT_EQ(r.status, 200) << r.body;
    return body_json(r);
  }
  json overlay(const char* client, const char* action, json extra = json::object()) {
    extra.update(json{{"owner", "overlay"}, {"clientId", client}, {"action", action}});
    return report(extra);
  }
  json state_now() { return body_json(call("GET", "/api/youtube/queue")); }
  json visuals_now() { return body_json(call("GET", "/api/youtube/player/visuals")); }
  std::int64_t now() { return clock.wall_ms(); }
};

TEST_F(YouTubePlayerHttp, TheMainWindowIsRefusedWhileOverlaysPlayTheSound) {
  set_tracks("t1", {});
  // No action and no owner: a claim by the main window, refused in this mode.
  auto r = report(json{{"clientId", "main-youtube-player"}});
  EXPECT_EQ(r["skipped"], "overlay-audio-active");
  EXPECT_EQ(r["state"]["activeClientId"], "");

  // The main window owned the status in its own mode, then reported the mode
  // back to overlay audio: its next heartbeat is refused and clears it.
  {
    auto lock = state->youtube.player.lock_unless_broken();
    (*lock)->playback_mode = "main-app-audio";
  }
  auto owned = report(json{{"clientId", "main-youtube-player"},
                           {"playbackMode", "main-app-audio"},
                           {"currentTime", 4},
                           {"audioBands", {0.5}}});
  EXPECT_EQ(owned["state"]["activeClientId"], "main-youtube-player");
  EXPECT_EQ(owned["state"]["playbackOwner"], "main-app");
  auto handed = report(json{{"action", "heartbeat"}, {"clientId", "main-youtube-player"}, {"currentTime", 5}});
  EXPECT_EQ(handed["state"]["playbackMode"], "main-app-audio");
  report(json{{"action", "heartbeat"}, {"clientId", "main-youtube-player"}, {"playbackMode", "overlay-audio"}});
  // Hidden in the answer while the overlays play the sound, kept in the record.
  EXPECT_EQ(state_now()["playbackOwner"], "");
  EXPECT_EQ(state_now()["activeClientId"], "");

  clock.advance(std::chrono::milliseconds(50));
  auto refused = report(json{{"action", "heartbeat"}, {"clientId", "main-youtube-player"}, {"currentTime", 9}});
  EXPECT_EQ(refused["skipped"], "overlay-audio-active");
  const json after = refused["state"];
  EXPECT_EQ(after["currentTime"], 0);
  EXPECT_EQ(after["audioBands"], json::array());
  EXPECT_EQ(after["isPlaying"], false);
  EXPECT_EQ(visuals_now()["t"], now());
  auto again = report(json{{"action", "heartbeat"}, {"clientId", "main-youtube-player"}});
  EXPECT_EQ(again["skipped"], "overlay-audio-active");
  EXPECT_EQ(again["state"], after);  // nothing more changed

  // A release from the main window is not refused.
  EXPECT_FALSE(report(json{{"action", "release"}, {"clientId", "x"}}).contains("skipped"));
}

TEST_F(YouTubePlayerHttp, OverlaysHandOverByClaimNotByHeartbeat) {
  set_tracks("t1", {});
  auto a = overlay("A", "claim", {{"currentTime", 12.5}, {"isPlaying", true}});
  EXPECT_EQ(a["state"]["activeClientId"], "A");
  EXPECT_EQ(a["state"]["playbackOwner"], "overlay");
  EXPECT_EQ(a["state"]["startedAt"], now() - 12500);
  auto b = overlay("B", "heartbeat", {{"currentTime", 99}});
  EXPECT_EQ(b["skipped"], "overlay-owner-active");
  EXPECT_EQ(b["state"]["activeClientId"], "A");
  EXPECT_EQ(b["state"]["currentTime"], 12.5);
  auto takeover = overlay("B", "claim");
  EXPECT_EQ(takeover["state"]["activeClientId"], "B");
  EXPECT_EQ(takeover["state"]["isPlaying"], true);  // not paused: an active report
  EXPECT_EQ(takeover["state"]["startedAt"], now());

  // A release from another page makes it the active client, like a report.
  auto other = overlay("C", "release", {{"paused", true}});
  EXPECT_EQ(other["state"]["activeClientId"], "C");
  EXPECT_EQ(other["state"]["isPlaying"], false);
  // The active page's release lets go and keeps the position.
  overlay("C", "heartbeat", {{"currentTime", 30}, {"audioBands", {0.2}}});
  auto released = overlay("C", "release");
  EXPECT_EQ(released["state"]["activeClientId"], "");
  EXPECT_EQ(released["state"]["playbackOwner"], "");
  EXPECT_EQ(released["state"]["currentTime"], 30);
  EXPECT_EQ(released["state"]["audioBands"], json::array());
}

TEST_F(YouTubePlayerHttp, AnOverlayReportNeverTakesTheSoundBackFromTheMainWindow) {
  set_tracks("t1", {});
  overlay("A", "claim", {{"playbackMode", "overlay-audio"}, {"isPlaying", true}});
  // A track queued for the main window while the page still plays; the
  // page's reports sent before it saw the change keep the requested mode.
  {
    auto lock = state->youtube.player.lock_unless_broken();
    (*lock)->playback_mode = "main-app-audio";
  }
  for (const char* action : {"heartbeat", "claim", "visuals", "error"}) {
    overlay("A", action, {{"playbackMode", "overlay-audio"}});
    EXPECT_EQ(state_now()["playbackMode"], "main-app-audio") << action;
  }
  // The main window may still hand the sound back to the overlays.
  auto handed =
      report(json{{"action", "heartbeat"}, {"clientId", "main-youtube-player"}, {"playbackMode", "overlay-audio"}});
  EXPECT_EQ(handed["state"]["playbackMode"], "overlay-audio");
}

TEST_F(YouTubePlayerHttp, PlayingFlagPositionAndStart) {
  overlay("A", "claim", {{"currentTime", 3}});
  EXPECT_TRUE(state_now()["startedAt"].is_null());  // no current track
  EXPECT_EQ(state_now()["isPlaying"], false);

  set_tracks("t1", {});
  EXPECT_EQ(overlay("A", "heartbeat", {{"paused", true}})["state"]["isPlaying"], false);
  EXPECT_EQ(overlay("A", "heartbeat", {{"paused", true}, {"isPlaying", true}})["state"]["isPlaying"], true);
  EXPECT_EQ(overlay("A", "status", {})["state"]["isPlaying"], false);  // another action: not active
  auto huge = overlay("A", "claim", {{"currentTime", 1e300}, {"duration", -4}});
  EXPECT_EQ(huge["state"]["startedAt"], now() - std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(huge["state"]["duration"], 0);
  EXPECT_EQ(overlay("A", "claim", {{"currentTime", "12"}})["state"]["startedAt"], now());
}

TEST_F(YouTubePlayerHttp, SpectrumAndLevelAreLimited) {
  set_tracks("t1", {});
  json bands = json::array();
  for (int i = 0; i < 40; ++i) bands.push_back(0.5);
  bands[0] = 1.7;
  bands[1] = -0.2;
  bands[2] = "loud";
  clock.advance(std::chrono::milliseconds(10));
  auto r = overlay("A", "heartbeat", {{"audioBands", bands}, {"audioLevel", 3}});
  const json kept = r["state"]["audioBands"];
  ASSERT_EQ(kept.size(), 31u);  // the first 32 looked at, the text skipped
  EXPECT_EQ(kept[0], 1);
  EXPECT_EQ(kept[1], 0);
  EXPECT_EQ(kept[2], 0.5);
  EXPECT_EQ(r["state"]["audioLevel"], 1);
  const auto seq = r["state"]["visualizerSeq"].get<std::int64_t>();
  EXPECT_EQ(visuals_now(), (json{{"bands", kept},
                                 {"currentTime", 0},
                                 {"duration", 0},
                                 {"isPlaying", true},
                                 {"level", 1},
                                 {"seq", seq},
                                 {"t", now()}}));

  // Without bands: emptied, and the visual data counts only for "visuals".
  auto plain = overlay("A", "heartbeat", {{"audioLevel", -1}});
  EXPECT_EQ(plain["state"]["audioBands"], json::array());
  EXPECT_EQ(plain["state"]["audioLevel"], 0);
  EXPECT_EQ(plain["state"]["visualizerSeq"], seq);
  auto visuals = overlay("A", "visuals", {{"currentTime", 2}});
  EXPECT_EQ(visuals["visuals"]["seq"], seq + 1);
  EXPECT_EQ(visuals["visuals"]["currentTime"], 2);
  EXPECT_FALSE(visuals.contains("state"));

  // A "visuals" report without a client id changes nothing.
  auto anonymous = report(json{{"action", "visuals"}, {"owner", "overlay"}, {"audioLevel", 0.9}});
  EXPECT_EQ(anonymous["visuals"], visuals_now());
  EXPECT_EQ(anonymous["visuals"]["seq"], seq + 1);
  EXPECT_EQ(anonymous["visuals"]["level"], 0);
}

TEST_F(YouTubePlayerHttp, EndedAdvancesOnlyForThePlayingPage) {
  set_tracks("t1", {"t2", "t3"});
  overlay("A", "claim");
  const json before = state_now();
  // Another page's "ended" (a second overlay finishing late) skips nothing.
  auto late = overlay("B", "ended");
  EXPECT_EQ(late["state"], before);
  auto ended = overlay("A", "ended");
  EXPECT_EQ(ended["state"]["current"]["id"], "t2");
  EXPECT_EQ(ended["state"]["queue"].size(), 1u);
  EXPECT_EQ(ended["state"]["seq"], before["seq"].get<int>() + 1);
  EXPECT_EQ(ended["state"]["playbackSeq"], before["playbackSeq"].get<int>() + 1);
  EXPECT_EQ(ended["state"]["activeClientId"], "");
  // After the reset nobody is active: a report naming the current track may end it.
  EXPECT_EQ(overlay("B", "ended", {{"trackId", "t1"}})["state"]["current"]["id"], "t2");
  EXPECT_EQ(overlay("B", "ended", {{"trackId", "t2"}})["state"]["current"]["id"], "t3");
  overlay("B", "claim");
  auto last = overlay("B", "ended");
  EXPECT_TRUE(last["state"]["current"].is_null());
  EXPECT_EQ(last["state"]["queue"], json::array());
}

TEST_F(YouTubePlayerHttp, ErrorsAreRecordedAndCut) {
  set_tracks("t1", {});
  auto plain = overlay("A", "error", {{"currentTime", 7}, {"audioBands", {0.3}}});
  EXPECT_EQ(plain["state"]["playerError"], "YouTube playback error");
  EXPECT_EQ(plain["state"]["activeClientId"], "A");
  EXPECT_EQ(plain["state"]["currentTime"], 7);
  EXPECT_EQ(plain["state"]["audioBands"], json::array());
  EXPECT_EQ(plain["state"]["current"]["id"], "t1");
  auto long_text = overlay("A", "error", {{"error", std::string(300, 'e')}});
  EXPECT_EQ(long_text["state"]["playerError"], std::string(240, 'e'));
  // A status report clears it; a client id is cut to 80 characters.
  auto next = overlay(std::string(100, 'c').c_str(), "claim");
  EXPECT_EQ(next["state"]["playerError"], "");
  EXPECT_EQ(next["state"]["activeClientId"], std::string(80, 'c'));
}

}  // namespace
}  // namespace velmo
