#include "config/app_config.h"

namespace velmo {

std::vector<platform::WindowSpec> configured_windows() {
  platform::WindowSpec main;
  main.label = "main";
  main.url = "tiktok.html";
  main.title = "VELMO Stream Overlay";
  main.width = 1000;
  main.height = 800;
  main.min_width = 1000;
  main.min_height = 800;

  platform::WindowSpec dock;
  dock.label = "dock-control";
  dock.url = "dock-dialog.html";
  dock.title = "VELMO Dock Control";
  dock.width = 660;
  dock.height = 760;
  dock.min_width = 520;
  dock.min_height = 620;
  return {main, dock};
}

}  // namespace velmo
