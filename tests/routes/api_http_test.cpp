// The route table over real HTTP on a free loopback port: each row's success
// and failure shapes, OPTIONS, unknown paths, media files and the sound proxy.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "game_dock/app_state.h"
#include "overlay_server/asset_upload.h"
#include "overlay_server/public_connect.h"
#include "tests/fakes/sounds/sound_server.h"
#include "tests/routes/api_http_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::RawReply;

TEST_F(ApiHttpTest, OptionsAnswersNoContentAndUnknownApiPathsNotFound) {
  for (const char* path : {"/api/state", "/overlay/chat", "/api/nothing"}) {
    // The third path has no route, yet it gets the same 204, so OPTIONS is answered without regard
    // to whether the path exists.
    auto r = call("OPTIONS", path);
    EXPECT_EQ(r.status, 204) << path;
    EXPECT_EQ(r.body, "") << path;
    EXPECT_EQ(r.header("Content-Length"), "0") << path;
  }
  struct Case {
    const char* method;
    const char* target;
  };
  // Paths match exactly: a trailing slash or a capital letter makes a different, unknown path. A
  // known path called with a method it has no row for also gives 404, not 405, and HEAD does not
  // fall back to the GET row of /api/state.
  const Case not_found[] = {{"GET", "/api/state/"},
                            {"HEAD", "/api/state"},
                            {"TRACE", "/api/state"},
                            {"DELETE", "/api/tiktok/status"},
                            {"GET", "/api/nope"},
                            {"DELETE", "/api/overlay/config"},
                            {"POST", "/api/automation/hotkey-events"},
                            {"GET", "/api/Automation/apply"}};
  for (const auto& c : not_found) {
    auto r = call(c.method, c.target);
    EXPECT_EQ(r.status, 404) << c.method << " " << c.target;
    // A reply to HEAD carries no body in HTTP, so only its status can be compared.
    if (std::string_view(c.method) != "HEAD") {
      EXPECT_EQ(r.body, R"({"error":"not-found"})") << c.target;
    }
  }
}

TEST_F(ApiHttpTest, AppStateRoutes) {
  auto put = call("PUT", "/api/state?sid=s1", R"({"theme":"dark"})");
  EXPECT_EQ(put.status, 200);
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its comma.
  EXPECT_EQ(body_json(put), (json{{"theme", "dark"}}));
  // The lower-case method is deliberate: the server has to treat it as GET.
  auto get = call("get", "/api/state?sid=s1");
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(body_json(get), (json{{"theme", "dark"}}));

  // A body that is not JSON, and an empty body, store nothing.
  for (std::string_view bad : {"{not json", "", " \r\n"}) {
    // The fixture sends Content-Length only for a body that is not empty. The "" case therefore
    // goes out without that header, while " \r\n" announces 3 bytes of white space; both must end
    // in the same 400.
    auto r = call("PUT", "/api/state?sid=s1", bad);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.body, R"({"error":"invalid-json","ok":false})");
  }
  EXPECT_EQ(body_json(call("GET", "/api/state?sid=s1")), (json{{"theme", "dark"}}));

  // The fixture registered this same state with the running server, so the change reaches the
  // routes at once. It comes last because the store calls after it fail.
  state->store.db.mark_broken();
  auto broken = call("GET", "/api/state?sid=s1");
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.body, R"({"error":"Database lock failed.","ok":false})");
  // "{}" is valid JSON, so the request gets past the 400 check and the 500 comes from the store.
  EXPECT_EQ(call("PUT", "/api/state", "{}").status, 500);
}

TEST_F(ApiHttpTest, PreferenceRoutes) {
  auto put = call("PUT", "/api/preferences", R"({"namespace":"app-rules","key":"limit","value":5})");
  EXPECT_EQ(put.status, 200);
  EXPECT_EQ(body_json(put)["value"], 5);
  auto get = body_json(call("GET", "/api/preferences?namespace=app-rules&key=limit"));
  EXPECT_EQ(get["ok"], true);
  // PUT answers with the saved record itself, while GET wraps the record in "value" next to "ok".
  // The stored 5 is therefore one level deeper here.
  EXPECT_EQ(get["value"]["value"], 5);
  auto del = call("DELETE", "/api/preferences?namespace=app-rules&key=limit");
  EXPECT_EQ(del.status, 200);
  EXPECT_EQ(body_json(del)["ok"], true);
  // Reading a deleted preference is answered with ok false, which shows that the DELETE took
  // effect and did not merely report success.
  EXPECT_EQ(body_json(call("GET", "/api/preferences?namespace=app-rules&key=limit"))["ok"], false);

  auto bad = call("PUT", "/api/preferences", "[1,");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, R"({"error":"invalid-json","ok":false})");

  state->store.db.mark_broken();
  for (const char* m : {"GET", "DELETE"}) {
    // Neither namespace nor key is given, so the 500 shows that a broken store is reported ahead
    // of any complaint about missing parameters.
    auto r = call(m, "/api/preferences");
    EXPECT_EQ(r.status, 500) << m;
    EXPECT_EQ(r.body, R"({"error":"Database lock failed.","ok":false})") << m;
  }
}

TEST_F(ApiHttpTest, OverlayConfigRoutes) {
  auto put = call("PUT", "/api/overlay/config",
                  R"({"sid":"Ses_1","overlayId":"Chat Main","cfg":"current","config":{"fontSize":18}})");
  // An assertion that stops the test, since the checks below compare against the body of this
  // reply.
  ASSERT_EQ(put.status, 200);
  auto saved = body_json(put);
  EXPECT_EQ(saved["config"], (json{{"fontSize", 18}}));
  // %20 must decode to the space in "Chat Main", or the lookup would miss the saved row. The reply
  // has to equal the whole PUT answer, not just its config part.
  auto get = call("GET", "/api/overlay/config?sid=Ses_1&overlayId=Chat%20Main&cfg=current");
  EXPECT_EQ(get.status, 200);
  EXPECT_EQ(body_json(get), saved);
  // A session alone does not select a config: without cfg the request is refused before any lookup
  // result matters, while an unknown cfg gives the different error on the next line.
  EXPECT_EQ(call("GET", "/api/overlay/config?sid=Ses_1").body, R"({"error":"missing-cfg","ok":false})");
  EXPECT_EQ(call("GET", "/api/overlay/config?cfg=none").body, R"({"error":"config-not-found","ok":false})");

  auto bad = call("PUT", "/api/overlay/config", "sid=1");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.body, R"({"error":"invalid-json","ok":false})");

  state->store.db.mark_broken();
  auto broken = call("GET", "/api/overlay/config?cfg=current");
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.body, R"({"error":"Database lock failed.","ok":false})");
}

TEST_F(ApiHttpTest, AutomationAnswers) {
  // The second target carries a since value and a parameter without "=". Neither changes the
  // answer: latestSeq stays 0 although since is 5.
  for (const char* target : {"/api/automation/hotkey-events", "/api/automation/overlay-events?since=5&x"}) {
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"events":[],"latestSeq":0})");
  }
  // Unlike the state and preference routes, this one answers ok even when the body is not JSON.
  auto apply = call("POST", "/api/automation/apply", "{not json");
  EXPECT_EQ(apply.status, 200);
  EXPECT_EQ(apply.body, R"({"ok":true})");
}

TEST_F(ApiHttpTest, SoundProxyAnswersRangesOfALoopbackSound) {
  testing::FakeSoundServer sounds;
  sounds.set("/ten.mp3", {200, {{"Content-Type", "audio/mpeg"}}, "0123456789"});
  sounds.set("/page", {200, {{"Content-Type", "text/html"}}, "<p>"});
  // 5 * 1024 * 1024 + 1 is 5,242,881 bytes, one more than 5 MiB. The type is audio, so size is the
  // only ground for refusing it.
  sounds.set("/big.mp3", {200, {{"Content-Type", "audio/mpeg"}}, std::string(5 * 1024 * 1024 + 1, 'x')});
  // Names the fake server's port as one the proxy may reach on loopback. Without it the fetches
  // below would be refused as local addresses, as the next test shows for other ports. It must be
  // in place before the first call.
  app.manage(std::make_shared<FetchReach>(FetchReach{sounds.port()}));
  const std::string ten = "/api/notif-sound/proxy?url=%20" + sounds.url("/ten.mp3") + "+";

  auto whole = call("GET", ten);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body, "0123456789");
  EXPECT_EQ(whole.header("Content-Type"), "audio/mpeg");
  EXPECT_EQ(whole.header("Accept-Ranges"), "bytes");
  EXPECT_FALSE(whole.has_header("Content-Range"));

  // Both ends of a byte range are included, so 0-1 means two bytes, "01", out of a total of 10.
  auto part = call("GET", ten, {}, "Range: bytes=0-1\r\n");
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.body, "01");
  EXPECT_EQ(part.header("Content-Range"), "bytes 0-1/10");

  // A range without a start counts from the end: the last 3 of 10 bytes are offsets 7 to 9, "789".
  auto tail = call("GET", ten, {}, "Range: bytes=-3\r\n");
  EXPECT_EQ(tail.status, 206);
  EXPECT_EQ(tail.body, "789");

  // HEAD reports the length the body would have, 10, and sends none of it.
  auto head = call("HEAD", ten);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("Content-Length"), "10");
  EXPECT_EQ(head.body, "");
  // The upstream request is always a whole GET.
  for (const auto& h : sounds.heads()) {
    // The space after the path ends it, so a leftover blank or "+" from the url parameter would
    // fail here. This loop must run before the failure cases, whose requests for other paths would
    // also show up in heads().
    EXPECT_TRUE(h.starts_with("GET /ten.mp3 ")) << h;
    EXPECT_EQ(h.find("Range"), std::string::npos);
  }

  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  const Case failures[] = {
      {"/api/notif-sound/proxy", 400, R"({"error":"invalid-sound-url","ok":false})"},
      {"/api/notif-sound/proxy?url=ftp%3A%2F%2Fx%2Fa.mp3", 400, R"({"error":"invalid-sound-url","ok":false})"},
      {"/api/notif-sound/proxy?url=file:///etc/passwd", 400, R"({"error":"invalid-sound-url","ok":false})"},
      {"/api/notif-sound/proxy?url=http://a/" + std::string(1492, 'x'), 400,
       R"({"error":"invalid-sound-url","ok":false})"},
      {"/api/notif-sound/proxy?url=" + sounds.url("/missing"), 502, R"({"error":"sound-http-404","ok":false})"},
      {"/api/notif-sound/proxy?url=" + sounds.url("/page"), 502, R"({"error":"sound-not-audio","ok":false})"},
      {"/api/notif-sound/proxy?url=" + sounds.url("/big.mp3"), 502, R"({"error":"sound-too-large","ok":false})"},
  };
  for (const auto& c : failures) {
    auto r = call("GET", c.target);
    // Only the first 80 characters are printed, because one target is over 1500 characters long.
    EXPECT_EQ(r.status, c.status) << c.target.substr(0, 80);
    EXPECT_EQ(r.body, c.body) << c.target.substr(0, 80);
  }
}

TEST_F(ApiHttpTest, SoundProxyReachesNoLocalAddressAndSaysOneThingForEveryFailure) {
  // Both servers listen on loopback, but only the port of the first is put into FetchReach. A
  // request that arrives at the second means the proxy went where it must not.
  testing::FakeSoundServer allowed, local;
  local.set("/a.mp3", {200, {{"Content-Type", "audio/mpeg"}}, "local"});
  allowed.set("/to-local", {302, {{"Location", local.url("/a.mp3")}}, ""});
  app.manage(std::make_shared<FetchReach>(FetchReach{allowed.port()}));
  // A port where nothing listens: closed the same way a refused address is.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
  // back. The socket is bound but does not listen, which makes connections fail while keeping
  // other programs from taking the port. It stays open until the loop is done for that reason.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/a.mp3";
  // In order: a local port outside the reach, a permitted port that redirects to it, a port with
  // no listener, and two other spellings of the local host, IPv6 loopback and 0.0.0.0.
  for (const std::string& url : {local.url("/a.mp3"), allowed.url("/to-local"), closed,
                                 std::string("http://[::1]:") + std::to_string(local.port()) + "/a.mp3",
                                 std::string("http://0.0.0.0:") + std::to_string(local.port()) + "/a.mp3"}) {
    auto r = call("GET", "/api/notif-sound/proxy?url=" + url);
    EXPECT_EQ(r.status, 502) << url;
    // The same text for each case keeps a caller from learning whether a port was refused, closed
    // or behind a redirect.
    EXPECT_EQ(r.body, R"({"error":"sound-fetch-failed","ok":false})") << url;
  }
  ::close(probe);
  EXPECT_TRUE(local.heads().empty());  // never reached, not even through the redirect
  // The single request is the one answered with the redirect, so that case did reach the permitted
  // server and was stopped at the second hop.
  EXPECT_EQ(allowed.heads().size(), 1u);
}

TEST_F(ApiHttpTest, StaticOverlayAssetsServeOnlyMediaUnderTheAssets) {
  const auto assets = dir.path / "assets";
  write_file(assets / "static-overlays/logo.png", "png-bytes");
  write_file(assets / "static-overlays/notes.txt", "text");
  write_file(dir.path / "outside.png", "outside");
  // The two links point in opposite directions: one lies in the assets and leads out, the other
  // lies outside and leads in. The answers below follow the file a link leads to, not where the
  // link lies.
  std::filesystem::create_symlink(dir.path / "outside.png", assets / "static-overlays/link.png");
  std::filesystem::create_symlink(assets / "static-overlays/logo.png", dir.path / "to-inside.png");
  // The first "dup" has no sourcePath, so the route has to go on to the second one. The item with
  // an empty id answers the target that ends in "asset/". The "db" item lies in the data folder
  // but not under assets, and "txt" lies under assets but is not media.
  const json items = json::array({
      {{"id", "dup"}},
      {{"id", "dup"}, {"sourcePath", (assets / "static-overlays/logo.png").string()}},
      {{"id", ""}, {"sourcePath", (assets / "static-overlays/logo.png").string()}},
      {{"id", "db"}, {"sourcePath", (dir.path / "velmo.db").string()}},
      {{"id", "outside"}, {"sourcePath", (dir.path / "outside.png").string()}},
      {{"id", "dotdot"}, {"sourcePath", (assets / "../outside.png").string()}},
      {{"id", "link-out"}, {"sourcePath", (assets / "static-overlays/link.png").string()}},
      {{"id", "link-in"}, {"sourcePath", (dir.path / "to-inside.png").string()}},
      {{"id", "txt"}, {"sourcePath", (assets / "static-overlays/notes.txt").string()}},
      {{"id", "etc"}, {"sourcePath", "/etc/passwd"}},
  });
  // Saved without a session, so the targets that carry no sid read this list.
  ASSERT_TRUE(save_app_state(state->store, std::nullopt, {{"staticOverlay", {{"items", items}}}}));
  // This session exists with an empty list. Together with "never-saved" below it shows that a
  // session lacking an item does not fall back to the list saved without one.
  ASSERT_TRUE(save_app_state(state->store, "s2", {{"staticOverlay", {{"items", json::array()}}}}));

  for (const char* target :
       {"/api/static-overlay/asset/dup", "/api/static-overlay/asset/", "/api/static-overlay/asset/link-in"}) {
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 200) << target;
    EXPECT_EQ(r.body, "png-bytes") << target;
    EXPECT_EQ(r.header("Content-Type"), "image/png") << target;
  }
  for (const char* target :
       {"/api/static-overlay/asset/db", "/api/static-overlay/asset/outside", "/api/static-overlay/asset/dotdot",
        "/api/static-overlay/asset/link-out", "/api/static-overlay/asset/txt", "/api/static-overlay/asset/etc",
        "/api/static-overlay/asset/none", "/api/static-overlay/asset/dup?sid=s2",
        "/api/static-overlay/asset/dup?sid=never-saved"}) {
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 404) << target;
    EXPECT_EQ(r.body, R"({"error":"not-found"})") << target;
  }
}

TEST_F(ApiHttpTest, UploadedAssetIsServedByItsSourcePath) {
  ManualClock clock;
  // Writes straight to the store that the running server reads, without an HTTP call. "aGVsbG8="
  // is Base64 for "hello".
  auto up = upload_asset(state->store, {"s1", "logo", "image", "aGVsbG8=", "My Logo.PNG"}, clock);
  ASSERT_TRUE(up) << up.error().display();
  EXPECT_EQ(up->asset_url, "asset://local/my-logo.png");
  ASSERT_TRUE(save_app_state(state->store, "s1",
                             {{"staticOverlay", {{"items", {{{"id", "logo"}, {"sourcePath", up->source_path}}}}}}}));
  auto r = call("GET", "/api/static-overlay/asset/logo?sid=s1");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  // The type comes from the file name: the stored bytes are plain text, yet .png makes it
  // image/png.
  EXPECT_EQ(r.header("Content-Type"), "image/png");
}

TEST_F(ApiHttpTest, UploadedAssetIsServedByItsNameFromTheSessionsFolder) {
  ManualClock clock;
  auto up = upload_asset(state->store, {"s1", "logo", "static-overlay", "aGVsbG8=", "My Logo.PNG"}, clock);
  ASSERT_TRUE(up) << up.error().display();
  auto other = upload_asset(state->store, {"s2", "logo", "static-overlay", "b3RoZXI=", "other.png"}, clock);
  ASSERT_TRUE(other) << other.error().display();
  // Here sourcePath is a bare file name, not a full path. "theirs" names a file that does exist,
  // but in the folder of s2, so its 404 below comes from the session and not from a missing file.
  // ".." would name a folder above.
  const auto items = json::array({
      {{"id", "logo"}, {"sourcePath", up->file_name}},
      {{"id", "theirs"}, {"sourcePath", other->file_name}},
      {{"id", "dots"}, {"sourcePath", ".."}},
  });
  ASSERT_TRUE(save_app_state(state->store, "s1", {{"staticOverlay", {{"items", items}}}}));

  auto r = call("GET", "/api/static-overlay/asset/logo?sid=s1");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  EXPECT_EQ(r.header("Content-Type"), "image/png");
  // A name is looked up only in the asking session's folder.
  for (const char* target : {"/api/static-overlay/asset/theirs?sid=s1", "/api/static-overlay/asset/dots?sid=s1"}) {
    EXPECT_EQ(call("GET", target).status, 404) << target;
  }
}

}  // namespace
}  // namespace velmo
