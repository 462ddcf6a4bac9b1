// Where a window may go: its own pages at the top, overlays and packages of
// the local server in frames, outside addresses in the system's browser.
#include "platform/page_navigation.h"

#include <gtest/gtest.h>

namespace velmo::platform {
namespace {

// Runs tables of addresses through the three navigation checks: what the top frame may show, what
// a frame inside it may load, and what becomes of an address outside this machine. The first two
// answers depend on the window's home address as well as the target, while the outside check and
// the verdict look at the target without a home.
constexpr const char* kHome = "velmo://app/tiktok.html";

TEST(PageNavigation, TheTopFrameShowsOnlyTheWindowsOwnPages) {
  const struct {
    const char* home;
    const char* target;
    bool top, child;
  } cases[] = {
      {kHome, "velmo://app/overlays.html", true, false},
      {kHome, "VELMO://APP/dashboard", true, false},
      {kHome, "http://127.0.0.1:18991/api/overlay-packages/assets/neon/1.0/index.html", false, true},
      {kHome, "http://localhost:18991/overlay/chat", false, true},
      {kHome, "http://velmo.localhost:18991/overlay/chat", false, true},
      {kHome, "https://example.com/", false, true},
      {kHome, "velmo://app.evil/x", false, true},
      {kHome, "velmo://apps/x", false, true},
      {kHome, "about:blank", false, true},
      {kHome, "data:text/html,<script>1</script>", false, true},
      {"file:///tmp/d/splashscreen.html", "file:///tmp/d/splashscreen.html", true, false},
      {"file:///tmp/d/splashscreen.html", "file:///etc/passwd", false, true},
      {"http://localhost:3000/tiktok", "http://localhost:3000/overlays", true, false},
      {"http://localhost:3000/tiktok", "http://localhost:18991/overlays", false, true},
      {"", "http://127.0.0.1:18991/", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.home) + " -> " + c.target);
    EXPECT_EQ(top_frame_allowed(c.home, c.target), c.top);
    EXPECT_EQ(child_frame_allowed(c.home, c.target), c.child);
  }
}

TEST(PageNavigation, OutsideAddressesAreRefusedOrOpenedInTheBrowser) {
  const struct {
    const char* target;
    bool outside;
  } cases[] = {
      {"https://example.com/a", true},  {"http://user@example.com:8080/", true},
      {"https://10.0.0.1/", true},      {"http://127.0.0.1:18991/overlay/chat", false},
      {"http://127.8.0.1/", false},     {"http://localhost./x", false},
      {"http://[::1]:18991/", false},   {"http://velmo.localhost:18991/", false},
      {"http://0.0.0.0:18991/", false}, {"velmo://app/tiktok.html", false},
      {"about:blank", false},           {"mailto:a@example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(is_outside_address(c.target), c.outside);
    // The flag matters for outside addresses only. Allow is not the top frame's answer:
    // about:blank gets it here although top_frame_allowed refuses it above.
    EXPECT_EQ(judge_navigation(c.target, true), c.outside ? NavigationVerdict::OpenOutside : NavigationVerdict::Allow);
    EXPECT_EQ(judge_navigation(c.target, false), c.outside ? NavigationVerdict::Refuse : NavigationVerdict::Allow);
  }
}

}  // namespace
}  // namespace velmo::platform
