// Windows, tray, quitting, external links and the splash window.
#include <gtest/gtest.h>

#include <fstream>

#include "shell/dispatcher.h"
#include "shell/external_url.h"
#include "shell/splash.h"
#include "shell/splash_logo.h"
#include "shell/windows.h"
#include "tests/shell/shell_fixture.h"

namespace velmo::testing {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Drives the shell through a headless app and judges it by the app's journal, its window states
// and the files it writes. WindowsTest adds the close hook and the tray to ShellTest, so closes,
// tray clicks, quitting and a second launch all act on one app and one DesktopState. The quitting
// flag there decides whether main hides or really closes, and the hidden time whether a showing
// reloads the page. Link cases go through the command dispatcher to a stub opener, and splash
// cases write into temporary folders.
class WindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    // The base must run first: it creates the windows that show("main") needs and registers the
    // state that the hook uses.
    ShellTest::SetUp();
    app->set_window_event_hook(on_window_event);
    ASSERT_TRUE(install_tray(*app).has_value());
    ASSERT_TRUE(app->show("main").has_value());
    // Set-up itself leaves entries, and the tests compare whole journals, so they start from an
    // empty one.
    app->journal().clear();
  }
  // The journal without the tray's own clicks.
  std::vector<std::string> journal_lines() const {
    // Each entry becomes "op label detail", and an empty detail adds no trailing space, as in
    // "hide main".
    std::vector<std::string> out;
    for (const auto& r : app->journal().entries())
      if (!r.op.starts_with("tray_")) out.push_back(r.op + " " + r.label + (r.detail.empty() ? "" : " " + r.detail));
    return out;
  }
  const platform::TrayEvent left_up{platform::TrayEventKind::Click, platform::MouseButton::Left,
                                    platform::ButtonState::Up};
};

TEST_F(WindowsTest, ClosingMainHidesItAfterTheDockScript) {
  app->request_close("main");
  // The script runs in the dock's window although main is the one closing, and it comes before the
  // hiding. Its && makes it do nothing on a page that has not defined the function.
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{
                                 "close_requested main",
                                 "eval dock-control window.__velmoCloseDock && window.__velmoCloseDock();",
                                 "hide main",
                             }));
  ASSERT_TRUE(app->has_window("main"));
  EXPECT_FALSE(app->window("main")->visible);
  // The manual clock moves only when a test advances it, so the recorded time can be compared
  // exactly.
  EXPECT_EQ(state->main_hidden_at_ms.load(), clock.wall_ms());
  EXPECT_FALSE(app->exited());
}

TEST_F(WindowsTest, ClosingTheDockRunsItsScriptAndHidesIt) {
  ASSERT_TRUE(app->show("dock-control").has_value());
  app->journal().clear();
  app->request_close("dock-control");
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{
                                 "close_requested dock-control",
                                 "eval dock-control window.__velmoCloseDock && window.__velmoCloseDock();",
                                 "hide dock-control",
                             }));
  EXPECT_TRUE(app->has_window("dock-control"));
  // Only closing main starts the hidden time; hiding the dock leaves it at zero, which stands for
  // "not hidden".
  EXPECT_EQ(state->main_hidden_at_ms.load(), 0);
  // Other windows close as usual.
  platform::WindowSpec other;
  other.label = "splashscreen";
  ASSERT_TRUE(app->create_window(other).has_value());
  app->request_close("splashscreen");
  EXPECT_FALSE(app->has_window("splashscreen"));
}

TEST_F(WindowsTest, ShowingMainReloadsItOnlyAfterAMinuteHidden) {
  struct Case {
    std::chrono::milliseconds hidden;
    bool reload;
  };
  // The limit is inclusive: 59999 ms keeps the page and 60000 ms reloads it. The cases share one
  // window and clock, so each close must record a fresh time: the last one counts 0 ms although
  // the clock has moved 119999 ms in all.
  for (const auto& c : {Case{59999ms, false}, Case{60000ms, true}, Case{0ms, false}}) {
    SCOPED_TRACE(c.hidden.count());
    app->request_close("main");
    clock.advance(c.hidden);
    app->journal().clear();
    app->tray_icon_event(left_up);
    std::vector<std::string> want = {"show main", "unminimize main", "focus main"};
    // The reload comes last, after the window is shown and focused.
    if (c.reload) want.push_back("eval main window.location.reload();");
    EXPECT_EQ(journal_lines(), want);
    // Showing main resets the time to zero, which is what keeps the next showing from reloading
    // again.
    EXPECT_EQ(state->main_hidden_at_ms.load(), 0);
    EXPECT_TRUE(app->window("main")->visible);
  }
  // A second showing right after never reloads again.
  app->request_close("main");
  clock.advance(120s);
  // This showing uses up the two minutes; its entries are dropped so that the comparison below
  // sees the second one alone.
  show_window(*app, "main");
  app->journal().clear();
  show_window(*app, "main");
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{"show main", "unminimize main", "focus main"}));
}

TEST_F(WindowsTest, TrayMenuAndIcon) {
  auto tray = app->tray();
  ASSERT_TRUE(tray.has_value());
  EXPECT_EQ(tray->tooltip, "VELMO Stream Overlay");
  EXPECT_FALSE(tray->menu_on_left_click);
  ASSERT_EQ(tray->menu.size(), 3u);
  EXPECT_EQ(tray->menu[0].id, "show");
  EXPECT_EQ(tray->menu[0].text, "Show VELMO");
  EXPECT_EQ(tray->menu[1].id, "");  // separator
  EXPECT_EQ(tray->menu[2].id, "quit");
  EXPECT_EQ(tray->menu[2].text, "Quit");

  // Main starts hidden and minimised so that the "show" click further down has both states to
  // undo.
  ASSERT_TRUE(app->minimize("main").has_value());
  ASSERT_TRUE(app->hide("main").has_value());
  app->journal().clear();
  // Only a left button going up shows "main"; unknown menu ids do nothing.
  using K = platform::TrayEventKind;
  using B = platform::MouseButton;
  using S = platform::ButtonState;
  for (const auto& e :
       {platform::TrayEvent{K::Click, B::Left, S::Down}, platform::TrayEvent{K::Click, B::Right, S::Up},
        platform::TrayEvent{K::Click, B::Middle, S::Up}, platform::TrayEvent{K::DoubleClick, B::Left, S::Up},
        platform::TrayEvent{K::Enter, B::Left, S::Up}, platform::TrayEvent{K::Move, B::Left, S::Up},
        platform::TrayEvent{K::Leave, B::Left, S::Up}})
    app->tray_icon_event(e);
  app->tray_menu_click("settings");
  EXPECT_TRUE(journal_lines().empty());
  // The app records each of the seven events even though none has an effect, which proves that
  // they arrived. Entry 1 is the second event of the list, the right button going up.
  EXPECT_EQ(ops("tray_icon").size(), 7u);
  EXPECT_EQ(ops("tray_icon")[1].detail, "click right up");
  EXPECT_EQ(ops("tray_menu").size(), 1u);

  app->tray_menu_click("show");
  EXPECT_EQ(journal_lines(), (std::vector<std::string>{"show main", "unminimize main", "focus main"}));
  EXPECT_FALSE(app->window("main")->minimized);
  EXPECT_FALSE(app->exited());

  app->tray_menu_click("quit");
  EXPECT_TRUE(app->exited());
  // The exit has already been asked for, so run returns its code instead of waiting for events.
  EXPECT_EQ(app->run(), 0);
  auto quitting = state->quitting.lock_unless_broken();
  ASSERT_TRUE(quitting.has_value());
  // The first star reaches the lock's guard, the second the flag it protects.
  EXPECT_TRUE(**quitting);
}

TEST_F(WindowsTest, WhileQuittingMainClosesForReal) {
  // Quitting sets the flag before the close is asked for; the hook then lets the window go and
  // skips the dock script.
  quit_app(*app);
  app->request_close("main");
  EXPECT_FALSE(app->has_window("main"));
  EXPECT_TRUE(ops("eval").empty());
}

TEST_F(WindowsTest, ABrokenQuittingLockHidesMainAndStillExits) {
  // With a broken lock the flag cannot be read, and the hook takes that as not quitting: main
  // stays. Quitting in turn must not depend on having stored the flag.
  state->quitting.mark_broken();
  app->request_close("main");
  EXPECT_TRUE(app->has_window("main"));
  quit_app(*app);
  EXPECT_TRUE(app->exited());
  EXPECT_EQ(app->run(), 0);
}

TEST_F(WindowsTest, ASecondLaunchShowsMain) {
  ASSERT_TRUE(app->minimize("main").has_value());
  ASSERT_TRUE(app->hide("main").has_value());
  on_second_launch(*app, {"--anything"}, "/somewhere");
  auto main = app->window("main");
  EXPECT_TRUE(main->visible);
  EXPECT_FALSE(main->minimized);
  EXPECT_TRUE(main->focused);
}

TEST_F(WindowsTest, WindowOperationFailuresAreIgnored) {
  // Closing main runs the dock script and then hides the window. Both steps are made to fail here,
  // and neither failure may turn the prevented close into a real one.
  app->journal().fail_next("eval", "dock-control", "no page");
  app->journal().fail_next("hide", "main", "busy");
  app->request_close("main");
  EXPECT_TRUE(app->has_window("main"));  // still prevented from closing
  app->journal().fail_next("show", "main", "busy");
  app->journal().fail_next("focus", "main", "busy");
  show_window(*app, "main");
  show_window(*app, "no-such-window");
  // The failed show did not stop the next step. The failed focus and the unknown window left no
  // entry, so "unminimize main" is the last.
  EXPECT_EQ(journal_lines().back(), "unminimize main");
}

struct UrlCase {
  std::string input;
  std::string outcome;  // the opened address, or "!" + the failure text
};

TEST_F(ShellTest, ExternalLinksOpenOnlyWebAddresses) {
  std::vector<std::string> opened;
  app->set_url_opener([&](const std::string& url) -> platform::Result<void> {
    opened.push_back(url);
    return {};
  });
  // The opener gets the parsed address, not the typed one: outer spaces go, scheme and host become
  // lower case, port 80 is dropped for http, and /a/./b/../c shrinks to /a/c. Parsing comes before
  // the scheme check, so "example.com" fails as relative, while "mailto:" parses and is then
  // refused for its scheme. Local addresses are accepted here.
  const std::vector<UrlCase> cases = {
      {"  https://example.com/path?q=1#frag \n", "https://example.com/path?q=1#frag"},
      {"HTTPS://Example.COM", "https://example.com/"},
      {"http://example.com:80/a/./b/../c", "http://example.com/a/c"},
      {"https://example.com:8443", "https://example.com:8443/"},
      {"http://example.com/a b?c d", "http://example.com/a%20b?c%20d"},
      {"https://bücher.example/", "https://xn--bcher-kva.example/"},
      {"http:\\\\example.com\\x", "http://example.com/x"},
      {"https://127.0.0.1:18991/overlay", "https://127.0.0.1:18991/overlay"},
      {"https://example.com/$(touch /tmp/x);`id`", "https://example.com/$(touch%20/tmp/x);%60id%60"},
      {"mailto:someone@example.com", "!URL harus http atau https."},
      {"file:///etc/passwd", "!URL harus http atau https."},
      {"javascript:alert(1)", "!URL harus http atau https."},
      {"ftp://example.com/", "!URL harus http atau https."},
      {"example.com", "!relative URL without a base"},
      {"/relative/path", "!relative URL without a base"},
      {"", "!relative URL without a base"},
      {"http://", "!empty host"},
      {"https://example.com:99999/", "!invalid port number"},
      {"https://example.com:8x/", "!invalid port number"},
      {"http://exa mple.com/", "!invalid domain character"},
      {"http://[::1/", "!invalid IPv6 address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // The opener and its list outlive a case, so the addresses of the one before must go.
    opened.clear();
    Answers answers;
    // The dispatcher returns true for refused addresses as well; the refusal itself comes through
    // the responder.
    ASSERT_TRUE(dispatch_command(
        *app, {"open_external_url", Json{{"url", c.input}}, "main", "velmo://app/tiktok.html", answers.responder()}));
    ASSERT_TRUE(answers.wait(1));
    const auto& a = answers.list[0];
    if (c.outcome.starts_with("!")) {
      EXPECT_FALSE(a.ok);
      EXPECT_EQ(a.body, Json(c.outcome.substr(1)));
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_TRUE(a.ok) << a.body;
      EXPECT_EQ(a.body, Json(nullptr));
      EXPECT_EQ(opened, (std::vector<std::string>{c.outcome}));
    }
  }
  // The opener's failure is the answer.
  app->set_url_opener([](const std::string&) -> platform::Result<void> {
    return std::unexpected("xdg-open: No such file or directory");
  });
  // Called directly here, so the error is seen before the dispatcher turns it into an answer.
  EXPECT_EQ(open_external_url(*app, "https://example.com").error(), "xdg-open: No such file or directory");
}

// The inherited dir serves as the data folder that receives the splash files; folders holds the
// places where a logo is looked for.
class SplashTest : public ShellTest {
 protected:
  static void write(const fs::path& p, const std::string& bytes) {
    // Creating the parents also lets a case turn velmo-logo.png itself into a folder, by writing a
    // file inside it.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string logo() const {
    // Binary mode keeps the bytes as they are; a missing file reads as an empty string.
    std::ifstream in(dir.path / "splashscreen" / "velmo-logo.png", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  TempDir folders;
};

TEST_F(SplashTest, WritesTheFilesAndOpensAFocusedWindowOnTop) {
  // Leftovers of an earlier start are replaced.
  write(dir.path / "splashscreen" / "velmo-logo.png", "old");
  write(dir.path / "splashscreen" / "splashscreen.html", "old");
  // Empty LogoFolders offer no candidate, so the built-in picture is written.
  ASSERT_TRUE(open_splashscreen(*app, dir.path, LogoFolders{}).has_value());

  const auto builtin = builtin_logo_png();
  EXPECT_EQ(logo(), std::string(reinterpret_cast<const char*>(builtin.data()), builtin.size()));
  EXPECT_TRUE(logo().starts_with("\x89PNG\r\n\x1a\n"));
  std::ifstream in(dir.path / "splashscreen" / "splashscreen.html");
  const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const auto* needle :
       {R"(<meta charset="utf-8" />)", R"(<img class="logo" src="velmo-logo.png" alt="Velmo" />)",
        R"(aria-label="Loading VELMO")", "Starting connector services", "VELMO Stream Overlay", "#030408", "1.15s"})
    EXPECT_NE(html.find(needle), std::string::npos) << needle;
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("{{"), std::string::npos);

  auto w = app->window("splashscreen");
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->url, *file_url(dir.path / "splashscreen" / "splashscreen.html"));
  EXPECT_TRUE(w->url.starts_with("file:///"));
  EXPECT_EQ(w->spec.title, "VELMO");
  EXPECT_EQ(w->spec.width, 420);
  EXPECT_EQ(w->spec.height, 260);
  EXPECT_FALSE(w->spec.resizable);
  EXPECT_FALSE(w->spec.decorations);
  EXPECT_TRUE(w->spec.always_on_top);
  EXPECT_FALSE(w->spec.transparent);
  EXPECT_TRUE(w->spec.center);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);
  // The window is focused exactly once, not merely left focused.
  EXPECT_EQ(ops("focus", "splashscreen").size(), 1u);
}

TEST_F(SplashTest, TheFirstReadableLogoCandidateWins) {
  const auto exe = folders.path / "bin";
  const auto res = folders.path / "share";
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes
    std::string want;
  };
  // The order is the program's folder, the resource folder, then its public subfolder. In the last
  // case bin/velmo-logo.png is a folder; it cannot be read as a picture, so the search goes on to
  // "pub" instead of failing.
  const std::vector<Case> cases = {
      {{{"bin/velmo-logo.png", "exe"}, {"share/velmo-logo.png", "res"}, {"share/public/velmo-logo.png", "pub"}}, "exe"},
      {{{"share/velmo-logo.png", "res"}, {"share/public/velmo-logo.png", "pub"}}, "res"},
      {{{"share/public/velmo-logo.png", "pub"}}, "pub"},
      {{{"bin/velmo-logo.png/inner", "a folder is no picture"}, {"share/public/velmo-logo.png", "pub"}}, "pub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    // Files of the case before would win otherwise: a leftover "exe" would beat "res" in the
    // second case.
    fs::remove_all(exe);
    fs::remove_all(res);
    fs::create_directories(exe);
    fs::create_directories(res);
    for (const auto& [rel, bytes] : c.files) write(folders.path / rel, bytes);
    (void)app->close("splashscreen");
    ASSERT_TRUE(open_splashscreen(*app, dir.path, LogoFolders{exe, res}).has_value());
    EXPECT_EQ(logo(), c.want);
  }
}

TEST_F(SplashTest, ARelativeDataFolderFailsWithThePagePath) {
  const auto cwd = fs::current_path();
  // Relative paths resolve against the working folder, so whatever gets written lands in the
  // temporary one.
  fs::current_path(dir.path);
  auto r = open_splashscreen(*app, "relative-data", LogoFolders{});
  // Put back before the first ASSERT, which would leave the test early and keep later tests in the
  // wrong folder.
  fs::current_path(cwd);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "Invalid splashscreen path: relative-data/splashscreen/splashscreen.html");
  EXPECT_FALSE(app->has_window("splashscreen"));
}

TEST_F(SplashTest, AShellFailureToBuildTheWindowIsTheError) {
  // The files can still be written; only the window fails, and its message comes back unchanged.
  app->journal().fail_next("create", "splashscreen", "no display");
  auto r = open_splashscreen(*app, dir.path, LogoFolders{});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().display(), "no display");
}

TEST_F(SplashTest, FileUrlsArePercentEncoded) {
  // A space becomes %20 and ü its two UTF-8 bytes, %C3%BC. The # has to be encoded because it
  // would start a fragment and cut the path short; slashes stay.
  EXPECT_EQ(file_url("/tmp/My Data/ü#1/splash.html"), "file:///tmp/My%20Data/%C3%BC%231/splash.html");
  EXPECT_EQ(file_url("relative/x.html"), std::nullopt);
}

}  // namespace
}  // namespace velmo::testing
