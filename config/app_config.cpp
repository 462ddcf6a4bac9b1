/*
 * Builds the application's configuration record once and hands it out. The first call to
 * app_config() fills the record, and later calls return the same object; configured_windows()
 * gives a copy of its window list that callers may change.
 */
#include "config/app_config.h"

#include "game_dock/dock_window.h"

namespace velmo {
namespace {

// Windows made here start hidden, so something must show them later.
platform::WindowSpec window(std::string label, std::string page, std::string title, int w, int h, int min_w,
                            int min_h) {
  platform::WindowSpec s;
  s.label = std::move(label);
  s.url = std::move(page);
  s.title = std::move(title);
  s.width = w;
  s.height = h;
  s.min_width = min_w;
  s.min_height = min_h;
  s.resizable = true;
  s.decorations = true;
  s.always_on_top = false;
  s.transparent = false;
  s.center = true;
  s.visible = false;
  s.focus = true;
  return s;
}

AppConfig build() {
  AppConfig c;
  c.product_name = kProductName;
  c.version = kAppVersion;
  c.identifier = kAppIdentifier;
  // Filled by position: the order must follow the fields of PackageInfo, as swapped strings would
  // still compile.
  c.package = {"VELMO Stream Overlay", kAppVersion, {"VELMO"}, "VELMO Stream Overlay desktop shell", "velmo-desktop"};
  c.pages = {"../out", "http://localhost:3000/"};
  c.bundle_icons = {"icons/icon.icns", "icons/icon.png", "icons/icon.ico"};
  c.windows = {
      window("main", "tiktok.html", "VELMO Stream Overlay", 1000, 800, 1000, 800),
      dock_window_spec(),
  };
  return c;
}

}  // namespace

const AppConfig& app_config() {
  static const AppConfig config = build();
  return config;
}

std::vector<platform::WindowSpec> configured_windows() { return app_config().windows; }

}  // namespace velmo
