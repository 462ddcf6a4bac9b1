/*
 * Finds folders from the environment and the location of the running executable, reporting a
 * failed lookup as nothing instead of throwing.
 */
#include "platform/paths.h"

#include <cstdlib>

namespace velmo::platform {

// The value is copied at once, because the pointer from getenv may not survive a later change to
// the environment.
EnvLookup process_env() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

std::optional<std::filesystem::path> app_support_dir(const EnvLookup& env) {
#ifdef __APPLE__
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / "Library" / "Application Support";
  return std::nullopt;
#else
  // An empty or relative value is not absolute, so both fall through to HOME.
  if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg);
  if (auto home = env("HOME"); home && !home->empty()) return std::filesystem::path(*home) / ".local" / "share";
  return std::nullopt;
#endif
}

std::optional<std::filesystem::path> identifier_dir(const EnvLookup& env, const std::string& identifier) {
  auto base = app_support_dir(env);
  if (!base) return std::nullopt;
  return *base / identifier;
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code ec;
  // The link exists on Linux; where it cannot be read, resource_dir finds nothing either.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return exe.parent_path();
}

std::optional<std::filesystem::path> resource_dir() {
  auto exe = executable_dir();
  if (!exe) return std::nullopt;
  // The first parent_path already dropped the file name; this one steps from "<prefix>/bin" to
  // "<prefix>".
  auto dir = exe->parent_path() / "share" / "velmo";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
  return dir;
}

}  // namespace velmo::platform
