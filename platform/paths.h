#pragma once
// Where the platform keeps things: the user's application-support folder and
// the folders of the running executable.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmo::platform {

// Reads an environment variable; nothing when unset. Injectable for tests.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
EnvLookup process_env();

// Linux: $XDG_DATA_HOME when absolute, else $HOME/.local/share (macOS:
// $HOME/Library/Application Support). Nothing when neither can be named.
std::optional<std::filesystem::path> app_support_dir(const EnvLookup& env);

// The older per-application folder: app support joined with the identifier.
std::optional<std::filesystem::path> identifier_dir(const EnvLookup& env, const std::string& identifier);

// The folder of the running executable, when it can be read.
std::optional<std::filesystem::path> executable_dir();

// The application's resource folder: "share/velmo" beside the executable's
// folder ("<prefix>/bin/velmo" finds "<prefix>/share/velmo"), when it exists.
std::optional<std::filesystem::path> resource_dir();

}  // namespace velmo::platform
