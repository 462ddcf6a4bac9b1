/*
 * Replaces the headless process with the desktop program when a display is named, and otherwise
 * returns so that the caller goes on headless.
 */
#include "shell/desktop_handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "shell/setup.h"

namespace velmo {
namespace {

bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as no display.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

void hand_over_to_desktop_program(int argc, char** argv, const char* name) {
  if (wants_headless(argc, argv) || !display_named()) return;
  const auto dir = platform::executable_dir();
  if (!dir) {
    std::cerr << "the desktop program cannot be found: running headless" << std::endl;
    return;
  }
  std::string path = (*dir / name).string();
  // The entries point into path and argv without copying, so path must stay unchanged until
  // execv(), which also needs the closing null pointer.
  std::vector<char*> args{path.data()};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  // Reached only on failure, since a successful execv() does not return.
  std::cerr << "the desktop program " << path << " cannot be started (" << std::strerror(errno) << "): running headless"
            << std::endl;
}

}  // namespace velmo
