// The access list: the application's own windows and origins may call every
// granted command; everything else is refused before the dispatcher.
#include <gtest/gtest.h>

#include "config/access_list.h"
#include "platform/build_settings.h"
#include "shell/dispatcher.h"
#include "tests/shell/shell_fixture.h"

namespace velmo::testing {
namespace {

using Json = nlohmann::json;

// Tries every own command from every granted window against each page. An origin is scheme, host
// and port together, so most refused pages differ from an admitted one in just one of these, while
// path and query make no difference and the host may be in capitals.
TEST(AccessListTest, AdmitsExactlyTheGrantedWindowsAndOrigins) {
  const auto list = build_access_list("overlay.velmo.test");
  const std::vector<std::string> admitted_pages = {
      "velmo://app/tiktok.html",
      "velmo://app/dashboard/studio?x=1#top",
      "http://127.0.0.1:18991/",
      "http://127.0.0.1:18991/overlay/chat?sid=abc",
      "http://127.0.0.1:18991",
      "http://LOCALHOST:18991/dock-control?dock=dialog",
      "http://overlay.velmo.test:18991/overlay/like/alert",
  };
  std::vector<std::string> admitted_pages_dev = {"http://localhost:3000/", "http://localhost:3000/dashboard?sid=1"};
  std::vector<std::string> refused_pages = {
      "https://127.0.0.1:18991/",  // other scheme
      "http://127.0.0.1:18992/",   // other port
      "http://127.0.0.1/",         // default port
      "http://127.0.0.2:18991/",   // other host
      "http://localhost:3010/",    // the pages' other development port
      "http://localhost:30000/",
      "https://example.com/",
      "http://example.com:18991/",
      "http://overlay.velmo.test:3000/",
      "velmo://other/tiktok.html",
      "file:///tmp/velmo/splashscreen/splashscreen.html",
      "not a url",
      "",
  };
  // The pages' development server only in a development build.
  auto admitted = admitted_pages;
  // The development pages move to the refused list in other builds, so they are checked either
  // way.
  if (kDevelopmentBuild)
    admitted.insert(admitted.end(), admitted_pages_dev.begin(), admitted_pages_dev.end());
  else
    refused_pages.insert(refused_pages.end(), admitted_pages_dev.begin(), admitted_pages_dev.end());
  for (auto command : kOwnCommands) {
    for (auto window : kGrantedWindows) {
      for (const auto& page : admitted)
        EXPECT_TRUE(access_allows(list, window, page, command)) << command << " " << window << " " << page;
      for (const auto& page : refused_pages)
        EXPECT_FALSE(access_allows(list, window, page, command)) << command << " " << window << " " << page;
    }
    // Labels must match exactly: a capital, a trailing space or just the front part of
    // "dock-control" is refused even on an admitted page.
    for (const auto* window : {"Main", "main ", "dock", "overlay", "splashscreen", ""})
      EXPECT_FALSE(access_allows(list, window, "velmo://app/tiktok.html", command)) << window;
  }
  for (auto command : kShellCommands)
    EXPECT_TRUE(access_allows(list, "dock-control", "http://127.0.0.1:18991/dock-control", command)) << command;
  // Near misses of command names, tried with an admitted page so that the name alone decides.
  for (const auto* command : {"Get_App_State", "get_app_state ", "window.show", "event.listen2", "drop_database"})
    EXPECT_FALSE(access_allows(list, "main", "velmo://app/tiktok.html", command)) << command;
  // Every origin for each of the 2 windows.
  const std::size_t origins = kDevelopmentBuild ? 5 : 4;
  EXPECT_EQ(list.origins.size(), origins);
  for (const auto& [name, grants] : list.commands) EXPECT_EQ(grants.size(), origins * 2) << name;
}

TEST(AccessListTest, AnEmptyOverlayHostGrantsNoExtraOrigin) {
  const auto list = build_access_list("");
  EXPECT_EQ(list.origins.size(), kDevelopmentBuild ? 4u : 3u);
  // An empty host must not turn into an origin of its own that matches an address without a host.
  EXPECT_FALSE(access_allows(list, "main", "http://:18991/", "get_app_state"));
}

class ChannelTest : public ShellTest {};

TEST_F(ChannelTest, RefusedCallsNeverReachTheDispatcher) {
  int handled = 0;
  // Counts calls before passing them on, so handled shows whether a call got past the access
  // check, whatever the dispatcher then does with it.
  app->set_command_handler([&](platform::App& a, platform::CommandCall call) {
    ++handled;
    return dispatch_command(a, std::move(call));
  });
  // Uses the program's own access_list() rather than one built for the test.
  app->set_access_check([](const std::string& label, const std::string& page, const std::string& command) {
    return access_allows(access_list(), label, page, command);
  });
  Answers answers;
  // The first call comes from a foreign page, the second from an unlisted window on the app's own
  // page, so page and window are each refused on their own.
  app->invoke({"notify_dashboard_ready", Json::object(), "main", "https://evil.example/", answers.responder()});
  app->invoke({"notify_dashboard_ready", Json::object(), "popup", "velmo://app/tiktok.html", answers.responder()});
  // Runs whatever was queued before the count is checked; without it a wrongly admitted call could
  // still be waiting and handled would be 0 regardless.
  app->run_pending();
  ASSERT_TRUE(answers.wait(2));
  EXPECT_EQ(handled, 0);
  for (const auto& a : answers.list) {
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.body, Json("Command notify_dashboard_ready not allowed by ACL"));
  }
  // The command's effect is checked as well as the answers: the flag turns true only after the
  // admitted call below.
  EXPECT_FALSE(state->dashboard_ready.load());

  // Admitted calls run on the main loop.
  app->invoke(
      {"notify_dashboard_ready", Json::object(), "dock-control", "http://127.0.0.1:18991/x", answers.responder()});
  // Still two answers: the admitted call waits for run_pending and is not handled inside invoke.
  EXPECT_EQ(answers.size(), 2u);
  app->run_pending();
  ASSERT_TRUE(answers.wait(3));
  EXPECT_EQ(handled, 1);
  // Index 2 is the third answer, which exists only because the wait above is a fatal assertion.
  EXPECT_TRUE(answers.list[2].ok);
  EXPECT_TRUE(state->dashboard_ready.load());
}

}  // namespace
}  // namespace velmo::testing
