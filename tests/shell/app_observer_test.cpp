// The App calls its journal observer with none of its locks held: the
// observer may read and change the App, and still sees the journal's order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/app.h"

namespace velmo::platform {
namespace {

TEST(AppObserver, MayCallTheAppBackForEveryRecordedOperation) {
  App app;
  std::vector<std::string> seen;
  app.journal().set_observer([&](const Recorded& r) {
    const auto main = app.window("main");
    seen.push_back(r.op + ":" + r.label + (main && main->visible ? " visible" : ""));
    // An operation made by the observer itself comes after the one it saw.
    if (r.op == "show") (void)app.eval("main", "shown();");
  });
  struct Case {
    std::string name;
    std::function<void()> act;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"create", [&] { (void)app.create_window({.label = "main", .url = "a.html"}); }, {"create:main"}},
      {"show", [&] { (void)app.show("main"); }, {"show:main visible", "eval:main visible"}},
      {"page loaded", [&] { app.page_loaded("main", "velmo://app/b.html"); }, {"loaded:main visible"}},
      {"emit", [&] { (void)app.emit_all("ping", Json::object()); }, {"emit: visible"}},
      {"tray", [&] { (void)app.install_tray(TraySpec{}, {}, {}); }, {"tray: visible"}},
      {"tray menu", [&] { app.tray_menu_click("quit"); }, {"tray_menu: visible"}},
      {"tray icon", [&] { app.tray_icon_event(TrayEvent{}); }, {"tray_icon: visible"}},
      {"open url", [&] { (void)app.open_url("https://example.com/"); }, {"open_url: visible"}},
      {"close request", [&] { app.request_close("main"); }, {"close_requested:main visible", "close:main"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.act();
    EXPECT_EQ(seen, c.want);
  }
}

}  // namespace
}  // namespace velmo::platform
