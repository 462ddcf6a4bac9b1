// The program's real windows under a virtual X server: the main window shows
// velmo://app/tiktok.html, a page script reaches the commands through the
// bridge (and is refused what the access list does not grant), events reach
// the page, the page opens the dock window (and again, once it was closed,
// with a bridge of its own), the close button hides the main window, and
// SIGTERM ends the program with status 0. The connector page in that window
// connects to the live-service stand-ins and disconnects again. The
// dashboard in that window runs the automation on a live comment and on a
// gift, which switches the scene of an OBS stand-in. The dock window frames
// the dock control center, which holds the sound lease, takes clicks (the
// feed's filters, the YouTube and song-request queues) and lets go of both
// when the window closes.
// The runs write pictures of the windows for a person to look at.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/test_state.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

// Binds a loopback port (0: any free one) and lets it go again; the port
// bound, or 0 when it is taken. Connections of an earlier program that wait
// out their close do not count: the program binds with address reuse too.
std::uint16_t loopback_port(std::uint16_t wanted = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const int reuse = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(wanted);
  socklen_t len = sizeof addr;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// Whether loopback port `port` is free, or becomes free within `patience`:
// the web views of a program that ended a moment ago may still be going.
bool port_frees(std::uint16_t port, std::chrono::seconds patience = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (loopback_port(port) != port) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(200ms);
  }
  return true;
}

// The JSON of the probe line "probe <what> <json>", once it has been printed;
// nothing as soon as the probe has said it failed, since the line cannot come
// then (the program's web views may keep the output open for long after).
std::optional<Json> finding(ChildProcess& p, const std::string& what, std::chrono::seconds patience = 120s) {
  const std::string head = "probe " + what + " ";
  if (read_stdout_until_any(p, {head, "probe failed "}, patience) != 0) return std::nullopt;
  if (!read_stdout_until(p, "\n", 5s)) return std::nullopt;
  const auto start = p.out.find(head) + head.size();
  const auto end = p.out.find('\n', start);
  return Json::parse(p.out.substr(start, end - start), nullptr, false);
}

// A probe program under xvfb-run with its own data folder, port and
// runtime folder; `extra` adds to its environment or replaces a value.
// A probe program under xvfb-run. The program says its process id first;
// whatever way the test leaves, the program does not outlive it (it would keep
// its port and its virtual display).
struct ProbeRun {
  ChildProcess p;
  pid_t program = 0;
  ProbeRun() = default;
  ProbeRun(const ProbeRun&) = delete;
  ProbeRun& operator=(const ProbeRun&) = delete;
  ~ProbeRun() {
    if (program > 0) ::kill(program, SIGKILL);
    if (p.pid > 0) (void)wait_process(p, 30s);
  }
};

// Starts `probe` with its own data folder, port and runtime folder; `extra`
// adds to its environment or replaces a value. `run.program` stays 0 when the
// program never said its process id.
void start_probe(ProbeRun& run, const char* probe, const TempDir& tmp,
                 const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env = {
      {"VELMO_APP_DATA_DIR", (tmp.path / "data").string()},
      {"HOME", tmp.path.string()},
      {"XDG_RUNTIME_DIR", tmp.path.string()},
      {"VELMO_LOCAL_PORT", std::to_string(loopback_port())},
      {"NO_AT_BRIDGE", "1"},
  };
  for (const auto& [name, value] : extra) env[name] = value;
  run.p = start_process({kXvfbRun, "-a", "-s", "-screen 0 1280x1024x24", probe}, env);
  const auto pid_line = finding(run.p, "pid");
  if (pid_line && pid_line->is_number_integer()) run.program = static_cast<pid_t>(pid_line->get<int>());
}

// Ends the probe program with SIGTERM; the program itself, not xvfb-run,
// takes the signal, and xvfb-run then ends with the program's status.
void expect_clean_end(ProbeRun& run) {
  ASSERT_GT(run.program, 0) << run.p.out;
  ::kill(run.program, SIGTERM);
  EXPECT_EQ(wait_process(run.p, 60s), 0) << run.p.out << run.p.err;
  run.program = 0;
}

fs::path screenshot_dir() {
  const fs::path shots = VELMO_SCREENSHOT_DIR;
  fs::create_directories(shots);
  return shots;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(DesktopWindowTest, PagesCommandsEventsDockAndCloseInRealWindows) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto picture = screenshot_dir() / "desktop-main-window.png";
  fs::remove(picture);
  ProbeRun run;
  start_probe(run, VELMO_WINDOW_PROBE, tmp, {{"VELMO_PROBE_SCREENSHOT", picture.string()}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  const auto report = finding(p, "report");
  ASSERT_TRUE(report) << p.out << p.err;
  EXPECT_EQ(p.out.find("probe failed"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("create main velmo://app/tiktok.html\n"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("loaded main velmo://app/tiktok.html\n"), std::string::npos) << p.out;
  EXPECT_EQ((*report)["bridge"], "object");
  // The settings status is answered, a command outside the list refused.
  EXPECT_TRUE((*report)["status"].is_object()) << report->dump();
  EXPECT_FALSE(report->contains("statusError")) << report->dump();
  EXPECT_EQ((*report)["refused"], "Command drop_database not allowed by ACL");

  const auto pong = finding(p, "pong");
  ASSERT_TRUE(pong) << p.out << p.err;
  EXPECT_EQ(*pong, (Json{{"n", 1}}));

  const auto dock = finding(p, "dock");
  ASSERT_TRUE(dock) << p.out << p.err;
  EXPECT_EQ(*dock, (Json{{"width", 660}, {"height", 760}}));
  const auto dock_again = finding(p, "dock-again");
  ASSERT_TRUE(dock_again) << p.out << p.err;
  EXPECT_EQ(*dock_again, (Json{{"bridge", "object"}}));

  const auto shot = finding(p, "screenshot");
  ASSERT_TRUE(shot) << p.out << p.err;
  EXPECT_EQ(*shot, Json(picture.string()));
  EXPECT_GT(fs::file_size(picture), 10000u) << "an empty picture";

  const auto closed = finding(p, "closed");
  ASSERT_TRUE(closed) << p.out << p.err;
  EXPECT_EQ(*closed, (Json{{"exists", true}, {"visible", false}}));
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, DockWindowFramesTheDockHoldsTheSoundAndSendsToTheFeaturedChat) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  for (const char* name : {"desktop-dock-window.png", "desktop-dock-featured.png", "desktop-dock-feed.png",
                           "desktop-dock-filter-follow.png", "desktop-dock-youtube.png", "desktop-dock-requests.png",
                           "desktop-dock-request-active.png"})
    fs::remove(shots / name);
  // The dock window frames the dock from the local server's fixed address.
  constexpr std::uint16_t kFixedPort = 18991;
  ASSERT_TRUE(port_frees(kFixedPort)) << "port 18991 is taken; this test needs it free";
  // The yt-dlp stand-in answers the YouTube tab's test comments with this video.
  write_file(tmp.path / "meta.json",
             R"({"id":"dQw4w9WgXcQ","title":"Bengawan Solo","uploader":"Gesang","duration":185,)"
             R"("thumbnail":"https://127.0.0.1:9/thumb.jpg"})");
  ProbeRun run;
  start_probe(run, VELMO_DOCK_PROBE, tmp,
              {{"VELMO_PROBE_SHOTS", shots.string()},
               {"VELMO_LOCAL_PORT", std::to_string(kFixedPort)},
               {"PATH", std::string(VELMO_FAKE_YTDLP_DIR) + ":/usr/bin:/bin"},
               {"FAKE_YTDLP_JSON", (tmp.path / "meta.json").string()}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  // One frame of the dock control center, kept when the dock is opened again.
  const auto frame = finding(p, "dock-frame");
  ASSERT_TRUE(frame && !frame->contains("error")) << p.out << p.err;
  EXPECT_EQ((*frame)["frames"], 1);
  EXPECT_EQ((*frame)["same"], true);
  EXPECT_EQ((*frame)["src"].get<std::string>().rfind("http://127.0.0.1:18991/dock-control?dock=dialog&_=", 0), 0u)
      << frame->dump();

  // The dock window outranks the main window for sound alerts.
  const auto held = finding(p, "lease-held");
  ASSERT_TRUE(held && !held->contains("error")) << p.out << p.err;
  EXPECT_EQ(*held, (Json{{"canPlay", false}, {"owner", "dialog"}}));

  // A click on "Trigger Chat" adds a chat test entry; a click on the first
  // entry puts its copy on the featured chat.
  const auto triggered = finding(p, "triggered");
  ASSERT_TRUE(triggered && !triggered->contains("error")) << p.out << p.err;
  EXPECT_EQ((*triggered)["chats"], 2);
  const auto featured = finding(p, "featured");
  ASSERT_TRUE(featured && !featured->contains("error")) << p.out << p.err;
  EXPECT_EQ((*featured)["testTarget"], "chat-highlight");
  const auto shot = finding(p, "shot-dock");
  ASSERT_TRUE(shot && shot->is_string()) << p.out;
  EXPECT_GT(fs::file_size(shot->get<std::string>()), 10000u) << "an empty picture";

  // Follow, like, share and gift test events join the two chats in the feed.
  const auto events = finding(p, "events");
  ASSERT_TRUE(events && !events->contains("error")) << p.out << p.err;
  EXPECT_EQ(*events, (Json{{"message", 2}, {"follow", 1}, {"like", 1}, {"share", 1}, {"gift", 1}}));
  // A click on the FOLLOW pill keeps that filter, and the list shows only the
  // follow entry: a click on its first row features the follow.
  const auto follow = finding(p, "filter-follow");
  ASSERT_TRUE(follow && !follow->contains("error")) << p.out << p.err;
  const auto featured_follow = finding(p, "featured-follow");
  ASSERT_TRUE(featured_follow && !featured_follow->contains("error")) << p.out << p.err;
  EXPECT_EQ(*featured_follow, (Json{{"eventType", "follow"},
                                    {"testTarget", "chat-highlight"},
                                    {"copies", Json::array({"message", "follow"})}}));
  const auto all = finding(p, "filter-all");
  ASSERT_TRUE(all && !all->contains("error")) << p.out << p.err;

  // The YouTube tab: each test comment is searched with the yt-dlp stand-in
  // and queued; "Skip" moves the queued track up.
  const auto first = finding(p, "youtube-first");
  ASSERT_TRUE(first && !first->contains("error")) << p.out << p.err;
  EXPECT_EQ(*first, (Json{{"title", "Bengawan Solo"}, {"requestedBy", "Dock Test"}, {"queued", 0}}));
  const auto second = finding(p, "youtube-second");
  ASSERT_TRUE(second && !second->contains("error")) << p.out << p.err;
  EXPECT_EQ(*second, (Json{{"title", "Bengawan Solo"}, {"queued", 1}, {"next", "Bengawan Solo"}}));
  const auto skipped = finding(p, "youtube-skipped");
  ASSERT_TRUE(skipped && !skipped->contains("error")) << p.out << p.err;
  EXPECT_EQ(*skipped, (Json{{"currentWasQueued", true}, {"queued", 0}}));

  // The Request tab: "Mulai" starts the waiting request, "Selesai" finishes it.
  const auto added = finding(p, "request-added");
  ASSERT_TRUE(added && !added->contains("error")) << p.out << p.err;
  EXPECT_EQ((*added)["status"], "waiting");
  const auto started = finding(p, "request-started");
  ASSERT_TRUE(started && !started->contains("error")) << p.out << p.err;
  EXPECT_EQ(*started, (Json{{"status", "active"}, {"title", "Kangen"}}));
  const auto done = finding(p, "request-done");
  ASSERT_TRUE(done && !done->contains("error")) << p.out << p.err;
  EXPECT_EQ((*done)["status"], "completed");
  for (const char* name : {"shot-feed", "shot-filter-follow", "shot-youtube", "shot-requests", "shot-request-active"}) {
    const auto written = finding(p, name);
    ASSERT_TRUE(written && written->is_string()) << name << " " << p.out;
    EXPECT_GT(fs::file_size(written->get<std::string>()), 10000u) << "an empty picture: " << *written;
  }

  // Closing the window drops the frame and gives the sound back to the main window.
  const auto closed = finding(p, "dock-closed");
  ASSERT_TRUE(closed) << p.out << p.err;
  EXPECT_EQ(*closed, (Json{{"frames", 0}, {"message", "Dock siap dibuka dari menu Konektor."}, {"loaded", false}}));
  const auto back = finding(p, "lease-back");
  ASSERT_TRUE(back && !back->contains("error")) << p.out << p.err;
  EXPECT_EQ((*back)["owner"], "main");
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, ConnectorStartsAndStopsTheEngineInTheMainWindow) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  for (const char* name :
       {"desktop-connector-name-typed.png", "desktop-connector-connected.png", "desktop-connector-disconnected.png"})
    fs::remove(shots / name);
  // In a window the connector reaches the local server at its fixed address,
  // so this program must listen there.
  constexpr std::uint16_t kFixedPort = 18991;
  ASSERT_TRUE(port_frees(kFixedPort)) << "port 18991 is taken; this test needs it free";
  ProbeRun run;
  start_probe(run, VELMO_CONNECTOR_PROBE, tmp,
              {{"VELMO_PROBE_SHOTS", shots.string()}, {"VELMO_LOCAL_PORT", std::to_string(kFixedPort)}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  const auto typed = finding(p, "typed");
  ASSERT_TRUE(typed && typed->is_string()) << p.out << p.err;

  // "@@name" is stored, shown and looked up as "name"; the polled status
  // line follows the connection both ways.
  const auto connected = finding(p, "connected");
  ASSERT_TRUE(connected && !connected->contains("error")) << p.out << p.err;
  EXPECT_EQ((*connected)["statusLine"], "Status Koneksi : Terhubung ke TikTok");
  EXPECT_EQ((*connected)["input"], "name");
  EXPECT_EQ((*connected)["storedUsername"], "name");

  const auto disconnected = finding(p, "disconnected");
  ASSERT_TRUE(disconnected && !disconnected->contains("error")) << p.out << p.err;
  EXPECT_EQ((*disconnected)["statusLine"], "Status Koneksi : Belum terhubung");
  EXPECT_EQ((*disconnected)["status"]["status"], "disconnected");

  const auto lookups = finding(p, "lookups");
  ASSERT_TRUE(lookups && !lookups->empty()) << p.out;
  EXPECT_NE(lookups->front().get<std::string>().find("&uniqueId=name&"), std::string::npos) << lookups->dump();
  for (const char* shot : {"shot-typed", "shot-connected", "shot-disconnected"}) {
    const auto written = finding(p, shot);
    ASSERT_TRUE(written && written->is_string()) << shot << " " << p.out;
    EXPECT_GT(fs::file_size(written->get<std::string>()), 10000u) << "an empty picture: " << *written;
  }
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, DashboardRunsTheAutomationOnALiveCommentInTheMainWindow) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  fs::remove(shots / "desktop-dashboard.png");
  // The runner and the main window's players reach the local server at its fixed address.
  constexpr std::uint16_t kFixedPort = 18991;
  ASSERT_TRUE(port_frees(kFixedPort)) << "port 18991 is taken; this test needs it free";
  const auto log = tmp.path / "ytdlp.log";
  // The yt-dlp stand-in answers every search with this video.
  write_file(tmp.path / "meta.json", R"({"id":"dQw4w9WgXcQ","title":"Lagu Uji","uploader":"Penyanyi","duration":20,)"
                                     R"("thumbnail":"https://127.0.0.1:9/thumb.jpg"})");
  ProbeRun run;
  start_probe(run, VELMO_DASHBOARD_PROBE, tmp,
              {{"VELMO_PROBE_SHOTS", shots.string()},
               {"VELMO_LOCAL_PORT", std::to_string(kFixedPort)},
               // The yt-dlp stand-in first on the search path; it records each call.
               {"PATH", std::string(VELMO_FAKE_YTDLP_DIR) + ":/usr/bin:/bin"},
               {"FAKE_YTDLP_LOG", log.string()},
               {"FAKE_YTDLP_JSON", (tmp.path / "meta.json").string()}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  // The dashboard opened from the navigation, and the main window's sound
  // player holds the audio lease as the "main" client.
  const auto dashboard = finding(p, "dashboard");
  ASSERT_TRUE(dashboard && !dashboard->contains("error")) << p.out << p.err;
  EXPECT_EQ((*dashboard)["path"], "/dashboard");
  EXPECT_EQ((*dashboard)["leaseOwnerType"], "main");
  const auto shot = finding(p, "shot-dashboard");
  ASSERT_TRUE(shot && shot->is_string()) << p.out;
  EXPECT_GT(fs::file_size(shot->get<std::string>()), 10000u) << "an empty picture";

  // The comment reached the YouTube queue through the rule: the server
  // searched for the song with yt-dlp and queued what it found.
  const auto ytdlp = finding(p, "ytdlp");
  ASSERT_TRUE(ytdlp) << p.out << p.err;
  EXPECT_EQ((*ytdlp)["searched"], true) << p.out;
  const auto queued = finding(p, "comment-queued");
  ASSERT_TRUE(queued && !queued->contains("error")) << p.out << p.err;
  EXPECT_EQ(*queued, (Json{{"title", "Lagu Uji"}, {"requestedBy", "penonton"}, {"playbackMode", "overlay-audio"}}));

  // A Rose gift switched the OBS scene through the rule, twice over one
  // authenticated connection; the join in between ran nothing.
  const auto obs = finding(p, "obs");
  ASSERT_TRUE(obs) << p.out << p.err;
  const Json switch_to_live = {{"data", {{"sceneName", "Live Scene"}}}, {"connection", 0}};
  EXPECT_EQ((*obs)["switches"], Json::array({switch_to_live, switch_to_live})) << obs->dump();
  EXPECT_EQ((*obs)["requests"], 2) << obs->dump();
  EXPECT_EQ((*obs)["connections"], 1) << obs->dump();
  EXPECT_EQ((*obs)["identified"], 1) << obs->dump();
  EXPECT_EQ((*obs)["refused"], 0) << obs->dump();

  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, MediaDialogCopiesAChosenFileIntoTheAssetsAndTheOverlayServesIt) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  ProbeRun run;
  start_probe(run, VELMO_MEDIA_PROBE, tmp, {{"VELMO_PROBE_SHOTS", shots.string()}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  // The item keeps the upload's name, the file lies in the session's folder
  // of uploads, and the overlay's asset route serves its bytes.
  const auto upload = finding(p, "upload");
  ASSERT_TRUE(upload && !upload->contains("error")) << p.out << p.err;
  const std::string name = (*upload)["sourcePath"];
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_TRUE(name.ends_with("-logo-live.png")) << name;
  EXPECT_TRUE(
      fs::is_regular_file(tmp.path / "data" / "assets" / "static-overlays" / "ses_7c3e91a04bd25f68e1a9" / name));
  EXPECT_EQ((*upload)["shown"], name);
  EXPECT_EQ((*upload)["status"], 200);
  EXPECT_EQ((*upload)["type"], "image/png");
  EXPECT_EQ((*upload)["same"], true);
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, TheWindowKeepsToItsOwnPages) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  ProbeRun run;
  start_probe(run, VELMO_NAVIGATION_PROBE, tmp, {});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;

  // A page of the local server never replaces the program's page, which
  // keeps the commands.
  const auto local = finding(p, "after-local");
  ASSERT_TRUE(local && local->is_object()) << p.out << p.err;
  EXPECT_EQ((*local)["href"], "velmo://app/tiktok.html") << local->dump();
  EXPECT_EQ((*local)["status"], "object") << local->dump();

  const auto outside = finding(p, "after-outside");
  ASSERT_TRUE(outside && outside->is_object()) << p.out << p.err;
  EXPECT_EQ((*outside)["href"], "velmo://app/tiktok.html") << outside->dump();

  // A page of the window's own origin is not shown in a frame.
  const auto framed = finding(p, "after-frame");
  ASSERT_TRUE(framed && framed->is_object()) << p.out << p.err;
  EXPECT_NE((*framed)["frame"], "velmo://app/overlays.html") << framed->dump();
  EXPECT_NE((*framed)["frameReachesBridge"], true) << framed->dump();

  const auto loaded = finding(p, "loaded");
  ASSERT_TRUE(loaded && loaded->is_array()) << p.out;
  for (const auto& line : *loaded) {
    const std::string text = line.get<std::string>();
    if (text.starts_with("main ")) {
      EXPECT_TRUE(text.starts_with("main velmo://app/")) << *loaded;
    }
  }
  const auto opened = finding(p, "opened");
  ASSERT_TRUE(opened && opened->is_array()) << p.out;
  for (const auto& line : *opened) EXPECT_EQ(line, " https://velmo-probe.invalid/page") << *opened;
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, OverlaysPageEditsSavesPublishesAndRunsNoImportedScript) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  for (const char* name : {"desktop-overlays-chat.png", "desktop-overlays-imported.png", "desktop-overlays-join.png"})
    fs::remove(shots / name);
  const std::string port = std::to_string(loopback_port());
  ProbeRun run;
  start_probe(run, VELMO_OVERLAYS_PROBE, tmp, {{"VELMO_PROBE_SHOTS", shots.string()}, {"VELMO_LOCAL_PORT", port}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;
  const std::string sid = "ses_7c3e91a04bd25f68e1a9";
  // The origin is the one the program's local domain status gives.
  const std::string origin = "http://velmo.localhost:" + port;

  const auto ready = finding(p, "ready");
  ASSERT_TRUE(ready && !ready->contains("error")) << p.out << p.err;
  EXPECT_EQ((*ready)["chatUrl"], origin + "/overlay/chat?overlayId=chat-main&sid=" + sid);
  const auto copied = finding(p, "clipboard-chat");
  ASSERT_TRUE(copied) << p.out;
  EXPECT_EQ(*copied, (*ready)["chatUrl"]);

  // The save keeps what another page stored meanwhile; "Saved" goes 1800 ms
  // after the save is done (the time is counted from the press).
  const auto chat = finding(p, "chat-saved");
  ASSERT_TRUE(chat && !chat->contains("error")) << p.out << p.err;
  EXPECT_EQ((*chat)["stored"], (Json{{"id", "chat-main"},
                                     {"maxMessages", 4},
                                     {"themeId", "momo"},
                                     {"fontFamily", "Studio Font"},
                                     {"studioMember", 5}}));
  EXPECT_EQ((*chat)["subtitle"], "Momo");
  EXPECT_GE((*chat)["savedFor"].get<int>(), 1800);
  EXPECT_LE((*chat)["savedFor"].get<int>(), 10000);

  // The imported template draws, its script and event attribute are gone and ran nothing.
  const auto imported = finding(p, "imported");
  ASSERT_TRUE(imported && !imported->contains("error")) << p.out << p.err;
  const auto html = (*imported)["html"].get<std::string>();
  EXPECT_NE(html.find("probe-bubble"), std::string::npos) << html;
  EXPECT_EQ(html.find("script"), std::string::npos) << html;
  EXPECT_EQ(html.find("onerror"), std::string::npos) << html;
  EXPECT_TRUE((*imported)["pwned"].is_null()) << imported->dump();
  EXPECT_EQ((*imported)["storedHtml"], html);
  EXPECT_EQ((*imported)["useCustomTheme"], true);
  // Drawn only inside a frame with no scripts and an origin of its own.
  ASSERT_TRUE((*imported)["frameSandbox"].is_string()) << imported->dump();
  const auto sandbox = (*imported)["frameSandbox"].get<std::string>();
  EXPECT_EQ(sandbox.find("allow-same-origin"), std::string::npos) << sandbox;
  EXPECT_EQ(sandbox.find("allow-scripts"), std::string::npos) << sandbox;
  EXPECT_EQ((*imported)["bubblesInPage"], 0);

  const auto join = finding(p, "join-saved");
  ASSERT_TRUE(join && !join->contains("error")) << p.out << p.err;
  EXPECT_EQ((*join)["joinUrl"], origin + "/overlay/join?overlayId=join-main&sid=" + sid);
  EXPECT_EQ((*join)["stored"],
            (Json{{"statusText", " two words "}, {"canvasListWidth", 320}, {"showAvatar", false}, {"avatar", false}}));
  const auto copied_join = finding(p, "clipboard-join");
  ASSERT_TRUE(copied_join) << p.out;
  EXPECT_EQ(*copied_join, (*join)["joinUrl"]);

  for (const char* shot : {"shot-chat", "shot-imported", "shot-join"}) {
    const auto written = finding(p, shot);
    ASSERT_TRUE(written && written->is_string()) << shot << " " << p.out;
    EXPECT_GT(fs::file_size(written->get<std::string>()), 10000u) << "an empty picture: " << *written;
  }
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

TEST(DesktopWindowTest, StudioAppliesCopiesTestsAndKeepsWhatOthersSavedInTheMainWindow) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
  TempDir tmp;
  const auto shots = screenshot_dir();
  for (const char* name : {"desktop-studio-grid.png", "desktop-studio-chat.png", "desktop-studio-like-alert.png"})
    fs::remove(shots / name);
  // The studio reaches the local server's snapshots and tests at its fixed address.
  constexpr std::uint16_t kFixedPort = 18991;
  ASSERT_TRUE(port_frees(kFixedPort)) << "port 18991 is taken; this test needs it free";
  ProbeRun run;
  start_probe(run, VELMO_STUDIO_PROBE, tmp,
              {{"VELMO_PROBE_SHOTS", shots.string()}, {"VELMO_LOCAL_PORT", std::to_string(kFixedPort)}});
  ASSERT_GT(run.program, 0) << run.p.out << run.p.err;
  auto& p = run.p;
  const std::string sid = "ses_7c3e91a04bd25f68e1a9";

  const auto ready = finding(p, "ready");
  ASSERT_TRUE(ready && !ready->contains("error")) << p.out << p.err;
  EXPECT_EQ((*ready)["cards"], 22);

  // Apply & Copy Link stores the snapshot and copies the link with the program's origin.
  const auto chat = finding(p, "chat-applied");
  ASSERT_TRUE(chat && !chat->contains("error")) << p.out << p.err;
  EXPECT_EQ(*chat, (Json{{"ok", true}, {"id", "chat-main"}}));
  const auto copied = finding(p, "clipboard-chat");
  ASSERT_TRUE(copied) << p.out;
  EXPECT_EQ(*copied, "http://velmo.localhost:18991/overlay/chat?overlayId=chat-main&sid=" + sid + "&cfg=current");

  const auto tested = finding(p, "tested");
  ASSERT_TRUE(tested && !tested->contains("error")) << p.out << p.err;
  EXPECT_EQ((*tested)["testTarget"], true) << tested->dump();

  // The welcome alert's save keeps what another page stored meanwhile.
  const auto writers = finding(p, "two-writers");
  ASSERT_TRUE(writers && !writers->contains("error")) << p.out << p.err;
  EXPECT_EQ(*writers,
            (Json{{"statusText", "Halo semua"}, {"canvasListWidth", 720}, {"fontFamily", "Overlays Page Font"}}));

  const auto rules = finding(p, "like-rules");
  ASSERT_TRUE(rules && !rules->contains("error")) << p.out << p.err;
  EXPECT_EQ(*rules, (Json{{"addDisabled", true}, {"stored", 5}}));

  const auto roles = finding(p, "roles-saved");
  ASSERT_TRUE(roles && !roles->contains("error")) << p.out << p.err;
  const auto reloaded = finding(p, "roles-reloaded");
  ASSERT_TRUE(reloaded && !reloaded->contains("error")) << p.out << p.err;

  const auto templated = finding(p, "template");
  ASSERT_TRUE(templated && !templated->contains("error")) << p.out << p.err;
  EXPECT_TRUE((*templated)["pwned"].is_null()) << templated->dump();

  for (const char* shot : {"shot-grid", "shot-chat", "shot-like-alert"}) {
    const auto written = finding(p, shot);
    ASSERT_TRUE(written && written->is_string()) << shot << " " << p.out;
    EXPECT_GT(fs::file_size(written->get<std::string>()), 10000u) << "an empty picture: " << *written;
  }
  ASSERT_TRUE(finding(p, "done")) << p.out << p.err;
  expect_clean_end(run);
}

}  // namespace
}  // namespace velmo::testing
