#pragma once
// The platform's sound player: the first of /usr/bin/afplay, paplay, pw-play,
// aplay and ffplay found, started with an argument vector (never a shell).
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace velmo::platform {

enum class SoundPlayerKind { Afplay, Paplay, PwPlay, Aplay, Ffplay };

// A player to look for: an absolute path, or a bare name searched on PATH.
struct SoundPlayerCandidate {
  SoundPlayerKind kind = SoundPlayerKind::Afplay;
  std::string program;
};

// A player that was found: its kind and the executable to start.
struct SoundPlayer {
  SoundPlayerKind kind = SoundPlayerKind::Afplay;
  std::filesystem::path program;
};

// The order of preference on this platform.
std::vector<SoundPlayerCandidate> default_sound_player_candidates();

// The first candidate that names an executable file.
std::optional<SoundPlayer> find_sound_player(const std::vector<SoundPlayerCandidate>& candidates,
                                             const EnvLookup& env = process_env());

// The argument vector (program first) that plays `file` at `volume` (0 to 1).
std::vector<std::string> sound_player_argv(const SoundPlayer& player, double volume, const std::filesystem::path& file);

// Starts the player with the process's standard streams and does not wait
// for it; its process id, or the reason it could not be started.
std::expected<pid_t, std::string> start_sound_player(const SoundPlayer& player, double volume,
                                                     const std::filesystem::path& file);

// Starts the player with the process's standard streams and waits for it;
// its exit status, or the reason it could not be started.
std::expected<int, std::string> run_sound_player(const SoundPlayer& player, double volume,
                                                 const std::filesystem::path& file);

}  // namespace velmo::platform
