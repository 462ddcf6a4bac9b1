/*
 * Launches the desktop's opener program for one URL and hands the child's process id to the
 * watcher.
 */
#include "platform/url_opener.h"

#include <spawn.h>

#include <cstring>

extern char** environ;

namespace velmo::platform {

Result<void> open_with_system_handler(ChildWatch& children, const std::string& url) {
#ifdef __APPLE__
  const char* program = "open";
#else
  const char* program = "xdg-open";
#endif
  // posix_spawnp takes writable char pointers, so both arguments are copied into strings that
  // outlive the call.
  std::string arg0 = program;
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0) return std::unexpected(std::string(program) + ": " + std::strerror(rc));
  // Reaped aside so that it leaves no zombie behind.
  children.watch(pid);
  return {};
}

}  // namespace velmo::platform
