/*
 * Checks how notification sounds are fetched over HTTP, which addresses a fetch may reach, and how
 * a fetched sound is cached, played by an outside program and deleted. Tests that fetch run
 * against a fake server on this machine, which gets its replies by path; a FetchReach holding that
 * server's port lets the fetch through, since loopback is refused otherwise. In the play tests a
 * shell script takes the player's place and leaves its arguments and a copy of the sound as files.
 * Playing runs on beside the test, so its results are waited for.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "overlay_server/notif_sound.h"
#include "overlay_server/public_address.h"
#include "tests/fakes/sounds/sound_server.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using testing::FakeSoundReply;
using testing::FakeSoundServer;

// Sound hosts are reached directly, never through a proxy of the machine.
struct NoProxy : ::testing::Environment {
  // GoogleTest calls this once, before the first test starts a server or a fetch. Both spellings
  // are cleared because HTTP clients differ in which one they read.
  void SetUp() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      ::unsetenv(v);
  }
};
const auto* const no_proxy_env = ::testing::AddGlobalTestEnvironment(new NoProxy);

using testing::read_file;

// Waits (bounded) for a condition that another thread makes true.
template <class F>
bool eventually(F f) {
  // At most 1000 waits of 10 ms, so about ten seconds. The last check after the loop catches a
  // condition that came true during the final sleep.
  for (int i = 0; i < 1000; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return f();
}

TEST(SoundFetch, AcceptsAudioAndRefusesTheRest) {
  FakeSoundServer server;
  const FetchReach reach{server.port()};
  // Exactly the size limit: /exact must pass with it, and /too-large, one byte longer, must be
  // refused.
  const std::string five_mib(kMaxNotifSoundBytes, 'a');
  struct Case {
    const char* path;
    FakeSoundReply reply;
    std::string want_type;     // empty: refused
    std::string proxy_text;    // when refused
    std::string command_text;  // when refused
  };
  // A missing Content-Type, or one holding a control byte, counts as audio/mpeg, but one that is
  // present and empty is refused. The match is case-sensitive: Audio/MPEG is refused. A text of
  // "?" marks rows where the client's own wording is not compared.
  const Case cases[] = {
      {"/none.bin", {200, {}, "abc"}, "audio/mpeg", "", ""},
      {"/ogg", {200, {{"Content-Type", "audio/ogg; codecs=opus"}}, "o"}, "audio/ogg; codecs=opus", "", ""},
      {"/octet", {200, {{"Content-Type", "application/octet-stream"}}, "o"}, "application/octet-stream", "", ""},
      {"/bad-bytes", {200, {{"Content-Type", "audio/\x01x"}}, "o"}, "audio/mpeg", "", ""},
      {"/exact", {200, {{"Content-Type", "audio/wav"}}, five_mib}, "audio/wav", "", ""},
      {"/empty-body", {204, {{"Content-Type", "audio/wav"}}, ""}, "audio/wav", "", ""},
      {"/upper", {200, {{"Content-Type", "Audio/MPEG"}}, "o"}, "", "sound-not-audio", "File sound bukan audio."},
      {"/html", {200, {{"Content-Type", "text/html"}}, "<p>"}, "", "sound-not-audio", "File sound bukan audio."},
      {"/empty-type", {200, {{"Content-Type", ""}}, "o"}, "", "sound-not-audio", "File sound bukan audio."},
      {"/too-large",
       {200, {{"Content-Type", "audio/wav"}}, five_mib + "b"},
       "",
       "sound-too-large",
       "File sound terlalu besar."},
      {"/gone", {404, {{"Content-Type", "audio/mpeg"}}, "x"}, "", "sound-http-404", "Sound HTTP gagal: 404"},
      {"/moved", {302, {{"Location", "/ogg"}}, ""}, "audio/ogg; codecs=opus", "", ""},
      {"/to-file", {302, {{"Location", "file:///etc/passwd"}}, ""}, "", "?", "?"},
      {"/loop", {302, {{"Location", "/loop"}}, ""}, "", "?", "?"},
  };
  for (const auto& c : cases) server.set(c.path, c.reply);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto got = fetch_notif_sound(server.url(c.path), reach);
    if (!c.want_type.empty()) {
      ASSERT_TRUE(got) << sound_fetch_proxy_text(got.error());
      EXPECT_EQ(got->content_type, c.want_type);
      // After the redirect the body is that of /ogg, which is cases[1]; moving that row in the
      // table means changing this index.
      const std::string& final_body = std::string(c.path) == "/moved" ? cases[1].reply.body : c.reply.body;
      EXPECT_EQ(got->body, final_body);
      continue;
    }
    ASSERT_FALSE(got);
    if (c.proxy_text == "?") {  // refused by the HTTP client itself
      EXPECT_EQ(got.error().kind, SoundFetchError::Kind::Client);
      EXPECT_FALSE(got.error().client_text.empty());
      continue;
    }
    EXPECT_EQ(sound_fetch_proxy_text(got.error()), c.proxy_text);
    EXPECT_EQ(sound_fetch_command_text(got.error()), c.command_text);
  }
  // Every request carried the program's user agent.
  for (const auto& head : server.heads()) EXPECT_NE(head.find("\r\nUser-Agent: VelmoDesktop/0.1"), std::string::npos);
}

TEST(SoundFetch, UrlCheckTrimsAndNeedsHttpOrHttps) {
  EXPECT_EQ(checked_sound_url("  https://a/b.mp3 \n"), "https://a/b.mp3");
  EXPECT_EQ(checked_sound_url("http://"), "http://");
  EXPECT_EQ(checked_sound_url("http://a/" + std::string(1491, 'x')).value_or("").size(), 1500u);
  for (const std::string& bad :
       std::vector<std::string>{"", "   ", "HTTPS://a/b.mp3", "ftp://a/b", "file:///etc/passwd", "javascript:x",
                                ("http://a/" + std::string(1492, 'x'))}) {
    EXPECT_FALSE(checked_sound_url(bad)) << bad;
  }
  auto client = fetch_notif_sound("http://", {});
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().kind, SoundFetchError::Kind::Client);
}

TEST(SoundFetch, OnlyPublicAddressesAreReached) {
  const std::pair<const char*, bool> cases[] = {
      {"93.184.216.34", true},
      {"8.8.8.8", true},
      {"172.32.0.1", true},
      {"100.128.0.1", true},
      {"127.0.0.1", false},
      {"127.255.0.9", false},
      {"0.0.0.0", false},
      {"0.1.2.3", false},
      {"10.1.2.3", false},
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"192.168.1.1", false},
      {"100.64.0.1", false},
      {"169.254.169.254", false},
      {"224.0.0.1", false},
      {"255.255.255.255", false},
      {"2606:4700::1111", true},
      {"::1", false},
      {"::", false},
      {"fc00::1", false},
      {"fd12::1", false},
      {"fe80::1", false},
      {"fec0::1", false},
      {"ff02::1", false},
      {"::ffff:127.0.0.1", false},
      {"::ffff:10.0.0.1", false},
      {"::ffff:8.8.8.8", true},
      {"64:ff9b::a00:1", false},
  };
  for (const auto& [text, want] : cases) {
    sockaddr_storage ss{};
    socklen_t len = 0;
    if (std::string_view(text).find(':') == std::string_view::npos) {
      auto* a = reinterpret_cast<sockaddr_in*>(&ss);
      a->sin_family = AF_INET;
      ASSERT_EQ(::inet_pton(AF_INET, text, &a->sin_addr), 1) << text;
      len = sizeof(sockaddr_in);
    } else {
      auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
      a->sin6_family = AF_INET6;
      ASSERT_EQ(::inet_pton(AF_INET6, text, &a->sin6_addr), 1) << text;
      len = sizeof(sockaddr_in6);
    }
    EXPECT_EQ(is_public_address(reinterpret_cast<sockaddr*>(&ss), len), want) << text;
  }
}

TEST(SoundFetch, LoopbackIsRefusedWithoutTheTestPort) {
  FakeSoundServer server;
  server.set("/a.mp3", {200, {{"Content-Type", "audio/mpeg"}}, "x"});
  auto got = fetch_notif_sound(server.url("/a.mp3"), FetchReach{});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().kind, SoundFetchError::Kind::Client);
  EXPECT_EQ(sound_fetch_proxy_text(got.error()), "sound-fetch-failed");
  // The server would have answered, so an empty request list shows the fetch was stopped before
  // any request went out.
  EXPECT_TRUE(server.heads().empty());
}

// Parameters after the semicolon do not matter, opus shares the ogg extension, and a type without
// audio in it, such as application/octet-stream, falls back to mp3.
TEST(SoundFetch, ExtensionFollowsTheContentType) {
  EXPECT_EQ(notif_sound_extension("audio/wav"), "wav");
  EXPECT_EQ(notif_sound_extension("audio/x-wav"), "wav");
  EXPECT_EQ(notif_sound_extension("audio/ogg; codecs=opus"), "ogg");
  EXPECT_EQ(notif_sound_extension("audio/opus"), "ogg");
  EXPECT_EQ(notif_sound_extension("audio/mpeg"), "mp3");
  EXPECT_EQ(notif_sound_extension("application/octet-stream"), "mp3");
}

// Members are built in the listed order and destroyed in reverse. dir comes first because state
// and player take their paths from it, and server must precede reach, which reads its port.
class PlayNotifSoundTest : public ::testing::Test {
 protected:
  // The player gets -v, the volume and the file, so $3 is the sound. The copy is made first and
  // the arguments are renamed into place last, so once args.txt exists both files are complete.
  void SetUp() override {
    // The stand-in player records its arguments and a copy of the file it was given.
    write_player("#!/bin/sh\ncp \"$3\" '" + (dir.path / "played.bin").string() + "'\nprintf '%s\\n' \"$@\" > '" +
                 (dir.path / "args.tmp").string() + "'\nmv '" + (dir.path / "args.tmp").string() + "' '" +
                 (dir.path / "args.txt").string() + "'\n");
  }
  void write_player(const std::string& text) {
    // The temporary stream closes at the end of the statement; the script must be written out and
    // closed before it is run.
    std::ofstream(player) << text;
    ::chmod(player.c_str(), 0755);
  }
  std::vector<platform::SoundPlayerCandidate> players() const {
    return {{platform::SoundPlayerKind::Afplay, player.string()}};
  }
  std::filesystem::path cache() const { return dir.path / "cache" / "notif-sounds"; }

  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
  std::filesystem::path player = dir.path / "fake-afplay";
  FakeSoundServer server;
  const FetchReach reach{server.port()};
  platform::ChildWatch children;  // stopped before the folder goes
};

TEST_F(PlayNotifSoundTest, FetchesCachesPlaysAndDeletes) {
  server.set("/ding.ogg", {200, {{"Content-Type", "audio/ogg"}}, "OggS-bytes"});
  // The URL carries spaces at both ends, which are trimmed off. The answer can come before the
  // player has finished, hence the waits below.
  auto answer = play_notif_sound(*state, children, "  " + server.url("/ding.ogg") + " ", 0.35, reach, players());
  ASSERT_TRUE(answer) << answer.error().display();
  EXPECT_EQ(answer->dump(), R"({"mode":"afplay","ok":true})");

  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir.path / "args.txt"); }));
  const std::string args = read_file(dir.path / "args.txt");
  const std::regex want("-v\n0\\.350\n" + cache().string() + "/notif-[0-9]+-[0-9a-f]{8}\\.ogg\n");
  EXPECT_TRUE(std::regex_match(args, want)) << args;
  EXPECT_EQ(read_file(dir.path / "played.bin"), "OggS-bytes");
  // The cached file goes once the player has ended.
  EXPECT_TRUE(eventually([&] { return std::filesystem::is_empty(cache()); }));
}

TEST_F(PlayNotifSoundTest, RefusalsLeaveNoFile) {
  server.set("/page", {200, {{"Content-Type", "text/html"}}, "<html>"});
  server.set("/gone", {404, {}, ""});
  struct Case {
    std::string src;
    std::string text;
  };
  const Case cases[] = {
      {"", "URL sound tidak valid."},
      {"HTTPS://example.invalid/a.mp3", "URL sound tidak valid."},
      {"file:///etc/passwd", "URL sound tidak valid."},
      {server.url("/page"), "File sound bukan audio."},
      {server.url("/gone"), "Sound HTTP gagal: 404"},
  };
  for (const auto& c : cases) {
    auto answer = play_notif_sound(*state, children, c.src, 1.0, reach, players());
    ASSERT_FALSE(answer) << c.src;
    EXPECT_EQ(answer.error().display(), c.text) << c.src;
  }
  // The cache folder may be missing, or present and empty; either way no file is left.
  EXPECT_FALSE(std::filesystem::exists(cache()) && !std::filesystem::is_empty(cache()));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "args.txt"));
}

TEST_F(PlayNotifSoundTest, WithoutAnyPlayerItSaysSoAndFetchesNothing) {
  server.set("/a.mp3", {200, {{"Content-Type", "audio/mpeg"}}, "x"});
  auto answer = play_notif_sound(*state, children, server.url("/a.mp3"), 1.0, reach,
                                 {{platform::SoundPlayerKind::Afplay, (dir.path / "no-player").string()}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().display(), "Pemutar suara tidak ditemukan di komputer ini.");
  // No request reached the server, so the player is looked up before the sound is fetched.
  EXPECT_TRUE(server.heads().empty());
}

TEST(SoundProxyFetch, AnswersTheProxyTexts) {
  FakeSoundServer server;
  const FetchReach reach{server.port()};
  server.set("/a.wav", {200, {{"Content-Type", "audio/wav"}}, "RIFF"});
  auto ok = local_notif_sound_proxy_response(server.url("/a.wav"), reach);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->content_type, "audio/wav");
  EXPECT_EQ(ok->body, "RIFF");
  // No reply is set for /nope, so the server answers 404, and the proxy gives the short code, not
  // the text shown for a command.
  auto missing = local_notif_sound_proxy_response(server.url("/nope"), reach);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "sound-http-404");
}

}  // namespace
}  // namespace velmo
