// Showing an installed package over real HTTP: the shell page and its token,
// the session answer and its refusals, and the package's files with their
// policy, the preview guard and the path checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "packages/package_paths.h"
#include "packages/package_shell_page.h"
#include "store/kv_store.h"
#include "tests/packages/cloud_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::CloudReply;

// Drives the server with real requests and follows one package from its shell page to its files.
// The page mints a token, stores it with an expiry and frames the entry file with it; the session
// route answers that token with a payload, and the file route uses it to tell a preview from a
// normal showing. Tests install the package first, because without it the page answers 404 and
// there is no token. Token times come from one manual clock starting at kServedFrom, so expiry can
// be checked to the millisecond.
constexpr std::int64_t kServedFrom = 1'700'000'000'000;
// Has a single closing head tag, the point before which the preview guard is expected.
constexpr const char* kIndex = "<html><head><title>neon</title></head><body>neon</body></html>";

// Holds the clock in a base class because bases are built in the order they are listed, and
// CloudStandInTest takes the clock in its constructor. As a member of the test class it would not
// exist yet.
struct ClockFirst {
  ManualClock clock{kServedFrom};
};

class PackageServingTest : public ClockFirst, public CloudStandInTest {
 protected:
  // The base constructor has already set up the app, whose StoreState the shell route needs, so
  // the hook can only be made here.
  PackageServingTest() : CloudStandInTest(clock) {
    // The server again, now with the shell page hook the program sets.
    OverlayServerConfig c;
    c.overlay_host_name = "overlay.test";
    c.package_shell = overlay_package_shell_route(app.state<StoreState>());
    start_server(std::move(c));
  }
  // The payload names no entry of its own here; requests for the bare folder are expected to give
  // index.html.
  static testing::TestPackage neon() {
    return testing::make_test_package(
        "neon", "1.0", {{"index.html", kIndex}, {"app.js", "console.log(1)"}, {"pages/b.html", "<p>b</p>"}},
        "/dl/neon.zip");
  }
  // The token the shell page minted, from its bootstrap.
  static std::string token_of(const testing::RawReply& page) {
    std::smatch m;
    // An EXPECT is used because an ASSERT cannot appear in a function that returns a value. The
    // match points into page.body, which lives as long as the caller's reply.
    EXPECT_TRUE(std::regex_search(page.body, m, std::regex(R"re("token":"([0-9a-f]*)")re"))) << page.body;
    return m.size() > 1 ? m[1].str() : "";
  }
  // The header is compared as a whole, so a change in the order or spacing of the policy also
  // fails the test.
  std::string shell_policy() const {
    return "default-src 'none'; frame-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
           "connect-src 'self' http://127.0.0.1:18991 http://velmo.localhost:18991; frame-ancestors 'self';";
  }
};

TEST_F(PackageServingTest, ShellPageMintsATokenAndFramesTheEntry) {
  install_listed({neon()});
  auto page = call("GET", "/overlay/package/neon?sid=s1&preview=1");
  ASSERT_EQ(page.status, 200) << page.raw;
  EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.header("Content-Security-Policy"), shell_policy());
  const std::string token = token_of(page);
  // 48 hex digits stand for 24 bytes.
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{48}"))) << token;
  EXPECT_NE(page.body.find("src=\"/api/overlay-packages/assets/neon/1.0/index.html?token=" + token + "\""),
            std::string::npos);
  EXPECT_NE(page.body.find("body::before"), std::string::npos);  // preview grid
  EXPECT_NE(page.body.find(R"({"packageId":"neon","runtimeApiVersion":"overlay-runtime-v1","token":")"),
            std::string::npos);
  const json record = **kv_get(state->store, "overlay_package_tokens", token);
  // Parameters absent from the request still get a field: cfg becomes "current", overlayId and
  // themeId stay empty. The lifetime is 600'000 ms, ten minutes.
  EXPECT_EQ(record, (json{{"packageId", "neon"},
                          {"version", "1.0"},
                          {"sessionId", "s1"},
                          {"cfg", "current"},
                          {"overlayId", ""},
                          {"themeId", ""},
                          {"previewMode", true},
                          {"createdAt", kServedFrom},
                          {"expiresAt", kServedFrom + 600'000}}));

  // A second page gets another token; not previewing, no grid.
  auto again = call("GET", "/overlay/package//neon/?preview=TRUE");
  ASSERT_EQ(again.status, 200);
  EXPECT_NE(token_of(again), token);
  EXPECT_EQ(again.body.find("body::before"), std::string::npos);

  // No id, an unknown id, a version that is not installed and an extra path segment give the same
  // answer.
  for (const char* target : {"/overlay/package/", "/overlay/package/other", "/overlay/package/neon?version=2.0",
                             "/overlay/package/neon/extra"}) {
    SCOPED_TRACE(target);
    auto missing = call("GET", target);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"error":"overlay-package-not-installed","ok":false})");
  }
}

TEST_F(PackageServingTest, ExpiredTokensAreDroppedWhenANewOneIsMinted) {
  install_listed({neon()});
  const std::string first = token_of(call("GET", "/overlay/package/neon"));
  // Lands exactly on the first token's expiresAt, which already counts as expired.
  clock.advance(std::chrono::milliseconds(600'000));
  const std::string second = token_of(call("GET", "/overlay/package/neon"));
  // The dereference opens the result; the optional inside is empty once the row is gone.
  EXPECT_FALSE(*kv_get(state->store, "overlay_package_tokens", first));
  EXPECT_TRUE(*kv_get(state->store, "overlay_package_tokens", second));
}

TEST_F(PackageServingTest, TokensAreBoundedAndSweptAtMostOnceAMinute) {
  install_listed({neon()});
  const auto stored = [&](const std::string& token) {
    return kv_get(state->store, "overlay_package_tokens", token)->has_value();
  };
  const auto count = [&] { return kv_list_namespace(state->store, "overlay_package_tokens")->size(); };

  const std::string a = token_of(call("GET", "/overlay/package/neon"));  // swept at T0
  clock.advance(std::chrono::milliseconds(30'000));
  const std::string b = token_of(call("GET", "/overlay/package/neon"));  // within the minute: no sweep
  // `a` expires at T0 + 600'000 and goes now. `b` was minted 30 seconds later and runs until T0 +
  // 630'000.
  clock.set_wall_ms(kServedFrom + 600'000);
  const std::string c = token_of(call("GET", "/overlay/package/neon"));  // a sweep: `a` ran out
  EXPECT_FALSE(stored(a));
  EXPECT_TRUE(stored(b));
  // Only 30 seconds after the last sweep, so the expired `b` is still stored.
  clock.set_wall_ms(kServedFrom + 630'000);
  const std::string d = token_of(call("GET", "/overlay/package/neon"));  // `b` ran out, but no sweep yet
  EXPECT_TRUE(stored(b));
  // A full minute after the sweep at T0 + 600'000, so the next page sweeps again.
  clock.set_wall_ms(kServedFrom + 660'000);
  token_of(call("GET", "/overlay/package/neon"));
  EXPECT_FALSE(stored(b));
  // These run until T0 + 1'200'000 and T0 + 1'230'000, so the sweep must keep them.
  EXPECT_TRUE(stored(c) && stored(d));

  // Many showings within the lifetime keep only the newest tokens.
  std::string first, last;
  // The clock stands still here, so these tokens share one creation time and none expires; the
  // order of minting has to decide which go. `c`, `d`, the page after them and these 300 make 303
  // tokens.
  for (int i = 0; i < 300; ++i) {
    last = token_of(call("GET", "/overlay/package/neon"));
    if (i == 0) first = last;
  }
  // The bound holds without waiting for another sweep: no time has passed since the last one.
  EXPECT_EQ(count(), 256u);
  EXPECT_FALSE(stored(first));
  EXPECT_TRUE(stored(last));
  // The trimming must not cost the page just shown its own token.
  EXPECT_EQ(call("GET", "/api/overlay-packages/session?token=" + last).status, 200);
}

TEST_F(PackageServingTest, CatalogRouteLeavesLocalPathsOut) {
  install_listed({neon()});
  auto catalog = call("GET", "/api/overlay-packages/catalog");
  ASSERT_EQ(catalog.status, 200);
  const json packages = body_json(catalog)["packages"];
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(packages[0]["packageId"], "neon");
  EXPECT_FALSE(packages[0].contains("cachePath")) << packages.dump();
  // Searches the whole body, so the data folder would also be noticed under another key.
  EXPECT_EQ(catalog.body.find(state->store.data_dir.string()), std::string::npos);
}

TEST_F(PackageServingTest, LinksAndFifosInThePackageFolderAreNotServed) {
  install_listed({neon()});
  const auto folder = *safe_overlay_package_dir(state->store.data_dir, "neon", "1.0");
  const auto outside = dir.path / "outside";
  write_file(outside / "secret.html", "secret");
  // Has the same name as the listed pages/b.html, so that path really leads to a file once the
  // folder is a link.
  write_file(outside / "b.html", "outside b");
  // A listed file replaced by a link, a listed folder replaced by a link, and a FIFO.
  std::filesystem::remove(folder / "index.html");
  // The old file has to go first, since creating a link fails when the name is taken.
  std::filesystem::create_symlink(outside / "secret.html", folder / "index.html");
  std::filesystem::remove_all(folder / "pages");
  std::filesystem::create_symlink(outside, folder / "pages");
  std::filesystem::remove(folder / "app.js");
  // Opening a FIFO for reading normally waits until a writer opens it, and none ever does here.
  ASSERT_EQ(::mkfifo((folder / "app.js").c_str(), 0600), 0);

  const std::string base = "/api/overlay-packages/assets/neon/1.0/";
  for (const char* path : {"index.html", "pages/b.html", "app.js"}) {
    SCOPED_TRACE(path);
    // Real time, not the manual clock: the limit below shows that the request did not hang on the
    // FIFO.
    const auto started = std::chrono::steady_clock::now();
    auto r = call("GET", base + path);
    EXPECT_EQ(r.status, 404) << r.body;
    EXPECT_EQ(r.body.find("secret"), std::string::npos);
    EXPECT_EQ(r.body.find("outside"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  }
}

TEST_F(PackageServingTest, ASandboxedFrameReadsItsFilesAndTheJoinsOnly) {
  install_listed({neon()});
  // Browsers send this origin for a sandboxed frame that is not given its own origin.
  const std::string null_origin = "Origin: null\r\n";
  for (const char* target : {"/api/overlay-packages/assets/neon/1.0/app.js", "/api/tiktok/joins?since=0"}) {
    SCOPED_TRACE(target);
    auto r = call("GET", target, {}, null_origin);
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "null");
  }
  struct Refused {
    const char* method;
    const char* target;
  };
  // The last two targets name a file that GET may read, so the permission depends on the method as
  // well as the path. Writing Refused out lets the loop deduce the type of the list.
  for (const auto& [method, target] :
       {Refused{"GET", "/api/state"}, Refused{"GET", "/api/tiktok/messages"},
        Refused{"GET", "/api/overlay-packages/session?token=x"}, Refused{"GET", "/api/overlay-packages/catalog"},
        Refused{"GET", "/overlay/chat"}, Refused{"POST", "/api/tiktok/test"}, Refused{"POST", "/api/tiktok/clear"},
        Refused{"POST", "/api/tiktok/joins"}, Refused{"HEAD", "/api/overlay-packages/assets/neon/1.0/app.js"},
        Refused{"PUT", "/api/overlay-packages/assets/neon/1.0/app.js"}}) {
    SCOPED_TRACE(std::string(method) + " " + target);
    auto r = call(method, target, {}, null_origin);
    EXPECT_EQ(r.status, 403);
    // The session route also answers 403 for a bad token, so the body is what shows that the
    // origin was the reason.
    EXPECT_EQ(r.body, R"({"error":"forbidden-origin","ok":false})");
  }
}

TEST_F(PackageServingTest, AnEntryNameCannotInjectMarkup) {
  auto p = testing::make_test_package("neon", "1.0", {{"x\"><script>alert(1)</script>.html", kIndex}}, "/dl/neon.zip");
  // The entry must name the file packed above, and the payload needs a new signature after the
  // change.
  p.payload["entry"] = "x\"><script>alert(1)</script>.html";
  p.entry = testing::signed_entry(p.payload, "/dl/neon.zip");
  install_listed({p});
  auto page = call("GET", "/overlay/package/neon");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body.find("<script>alert"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("x\">"), std::string::npos) << page.body;
  // In the address the quote becomes %22 and the angle brackets %3E and %3C, so the name cannot
  // end the attribute.
  EXPECT_NE(page.body.find("/api/overlay-packages/assets/neon/1.0/x%22%3E%3Cscript%3Ealert(1)%3C"), std::string::npos)
      << page.body;
  // Exactly the page's own script element.
  std::size_t scripts = 0;
  for (auto at = page.body.find("<script"); at != std::string::npos; at = page.body.find("<script", at + 1)) ++scripts;
  EXPECT_EQ(scripts, 1u);
  // The framed address reaches the file.
  const auto start = page.body.find("src=\"") + 5;
  const std::string src = page.body.substr(start, page.body.find('"', start) - start);
  auto file = call("GET", src);
  // Shows that the encoding is undone on the way in and the odd name still finds its file.
  EXPECT_EQ(file.status, 200) << src;
  EXPECT_EQ(file.body, kIndex);
}

TEST_F(PackageServingTest, SessionAnswersThePayloadOrRefuses) {
  install_listed({neon()});
  // The live join counter, expected back as "since" so that polling starts after the joins already
  // seen.
  state->live.tiktok.lock_unless_broken().value()->join_seq = 41;
  ASSERT_TRUE(kv_set(state->store, "app_state", "s1", json{{"joinOverlay", {{"templateId", "glass"}}}}));
  // The encoded spaces stay in the session's themeId, while the config gets the trimmed "neon".
  const std::string token = token_of(call("GET", "/overlay/package/neon?sid=s1&theme=%20neon%20&overlayId=o"));

  auto ok = call("GET", "/api/overlay-packages/session?token=" + token);
  ASSERT_EQ(ok.status, 200) << ok.body;
  const json payload = body_json(ok);
  EXPECT_EQ(payload["ok"], true);
  EXPECT_EQ(payload["runtimeMode"], "overlay");
  EXPECT_EQ(payload["token"], token);
  EXPECT_EQ(payload["package"]["packageId"], "neon");
  EXPECT_FALSE(payload["package"].contains("cachePath"));
  EXPECT_EQ(payload["session"],
            (json{{"sessionId", "s1"}, {"overlayId", "o"}, {"cfg", "current"}, {"themeId", " neon "}}));
  EXPECT_EQ(payload["eventTransport"], (json{{"mode", "poll"}, {"apiBaseUrl", ""}, {"since", 41}}));
  // The theme from the request takes the place of the saved "glass" in the config; the saved state
  // in the payload keeps "glass".
  EXPECT_EQ(payload["config"], (json{{"templateId", "neon"}}));
  EXPECT_EQ(payload["welcomeCard"]["kind"], "welcome-card-template");
  EXPECT_EQ(payload["state"]["joinOverlay"], (json{{"templateId", "glass"}}));

  // Checks the status and hands back the error text, so the cases differ only in the message.
  const auto refused = [&](const std::string& target) {
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 403) << target;
    return body_json(r)["error"].get<std::string>();
  };
  EXPECT_EQ(refused("/api/overlay-packages/session"), "Session token overlay package tidak ditemukan.");
  EXPECT_EQ(refused("/api/overlay-packages/session?token=abc"), "Session token overlay package tidak ditemukan.");

  // Valid one millisecond before "expiresAt", expired exactly at it.
  clock.set_wall_ms(kServedFrom + 599'999);
  EXPECT_EQ(call("GET", "/api/overlay-packages/session?token=" + token).status, 200);
  clock.set_wall_ms(kServedFrom + 600'000);
  EXPECT_EQ(refused("/api/overlay-packages/session?token=" + token),
            "Session token overlay package sudah kedaluwarsa.");

  // A preview token of a package that a sync then removed.
  clock.set_wall_ms(kServedFrom);
  const std::string preview = token_of(call("GET", "/overlay/package/neon?preview=true"));
  auto shown = body_json(call("GET", "/api/overlay-packages/session?token=" + preview));
  EXPECT_EQ(shown["runtimeMode"], "preview");
  // A preview gets its events as posted messages: no address to poll, and since is 0 although the
  // join counter is 41.
  EXPECT_EQ(shown["eventTransport"], (json{{"mode", "post-message"}, {"since", 0}}));
  cloud.set("/api/overlay-packages/catalog", CloudReply{200, "OK", {}, R"({"catalogVersion":"c2","packages":[]})"});
  // The empty catalog served above makes this sync remove the package while the token's row still
  // lets the request get as far as the package check.
  ASSERT_TRUE(run_overlay_package_sync(state->store, true, clock));
  EXPECT_EQ(refused("/api/overlay-packages/session?token=" + preview), "Overlay package belum terpasang.");
}

TEST_F(PackageServingTest, FilesCarryThePolicyAndThePreviewGuard) {
  install_listed({neon()});
  // Two tokens for the same package, so the guard can depend only on the preview mode stored with
  // each.
  const std::string preview = token_of(call("GET", "/overlay/package/neon?preview=1"));
  const std::string normal = token_of(call("GET", "/overlay/package/neon"));
  const std::string base = "/api/overlay-packages/assets/neon/1.0/";
  const std::string file_policy =
      "default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' http: https: data: blob:; font-src 'self' data:; media-src 'self' http: https: data: blob:; "
      "connect-src 'self' http://127.0.0.1:18991 http://velmo.localhost:18991;";

  auto guarded = call("GET", base + "index.html?token=" + preview);
  ASSERT_EQ(guarded.status, 200);
  EXPECT_EQ(guarded.header("Content-Security-Policy"), file_policy);
  const auto guard = guarded.body.find("<script>");
  ASSERT_NE(guard, std::string::npos);
  // The closing script tag has 9 characters, so the guard ends directly before the closing head
  // tag.
  EXPECT_EQ(guarded.body.find("</script></head>"), guarded.body.find("</head>") - 9);
  EXPECT_TRUE(guarded.body.starts_with("<html><head><title>neon</title><script>"));

  // An empty path stands for the entry, and a normal token leaves its bytes unchanged.
  auto plain = call("GET", base + "?token=" + normal);  // the entry
  EXPECT_EQ(plain.body, kIndex);
  EXPECT_EQ(plain.header("Content-Security-Policy"), file_policy);
  // A file can be read without a token; it then comes without the guard.
  EXPECT_EQ(call("GET", base + "index.html").body, kIndex);

  // The guard goes into HTML only: even with a preview token a script is sent as it is, and
  // without the policy header.
  auto script = call("GET", base + "app.js?token=" + preview);
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.body, "console.log(1)");
  EXPECT_FALSE(script.has_header("Content-Security-Policy"));
  // The base already ends in a slash, so this also covers a doubled one.
  EXPECT_EQ(call("GET", base + "/pages/b.html").body, "<p>b</p>");

  // Going up a folder, encoded control characters and secret.txt are refused with 400 and not as
  // missing files.
  for (const char* path : {"../other/1.0/index.html", "%00index.html", "pages/%01b.html", "secret.txt", ".."}) {
    SCOPED_TRACE(path);
    auto refused = call("GET", base + path);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body, R"({"error":"unsafe-path","ok":false})");
  }
  // A path without a version, another version and another package are plain 404s. The version is
  // compared as text, so 1.0.0 is not 1.0.
  for (const char* target : {"/api/overlay-packages/assets/neon", "/api/overlay-packages/assets/neon/1.0.0/index.html",
                             "/api/overlay-packages/assets/other/1.0/index.html"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(call("GET", target).status, 404);
  }
}

}  // namespace
}  // namespace velmo
