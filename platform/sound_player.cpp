/*
 * Finds an audio program on the machine and runs it as a child process to play one file. The
 * search walks the candidates in order and yields a kind and a path; the kind then selects the
 * command line, since the programs take the volume in different forms. Starting spawns that
 * argument vector and gives back the process id, and the running variant adds the wait. No state
 * is kept between calls, so a caller of the start variant must reap the child itself.
 */
#include "platform/sound_player.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace velmo::platform {
namespace {

// Folders can pass an X_OK check too, hence the regular-file test; the error_code overload turns a
// missing path into false instead of an exception.
bool is_executable_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::string fixed3(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

std::vector<SoundPlayerCandidate> default_sound_player_candidates() {
  return {{SoundPlayerKind::Afplay, "/usr/bin/afplay"},
          {SoundPlayerKind::Paplay, "paplay"},
          {SoundPlayerKind::PwPlay, "pw-play"},
          {SoundPlayerKind::Aplay, "aplay"},
          {SoundPlayerKind::Ffplay, "ffplay"}};
}

std::optional<SoundPlayer> find_sound_player(const std::vector<SoundPlayerCandidate>& candidates,
                                             const EnvLookup& env) {
  const std::string search = env("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  for (const auto& c : candidates) {
    if (c.program.empty()) continue;
    if (c.program.find('/') != std::string::npos) {
      if (is_executable_file(c.program)) return SoundPlayer{c.kind, c.program};
      continue;
    }
    std::size_t start = 0;
    // The "<=" with end + 1 ends the walk after the last entry: "/a:/b" (length 5) gives starts 0
    // and 3, then 6 stops it.
    while (start <= search.size()) {
      const std::size_t end = std::min(search.find(':', start), search.size());
      const std::string dir = search.substr(start, end - start);
      if (!dir.empty()) {
        const std::filesystem::path p = std::filesystem::path(dir) / c.program;
        // Empty and relative PATH entries are skipped, so the working folder is not searched
        // through them.
        if (p.is_absolute() && is_executable_file(p)) return SoundPlayer{c.kind, p};
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

std::vector<std::string> sound_player_argv(const SoundPlayer& player, double volume,
                                           const std::filesystem::path& file) {
  // Clamping comes before the switch because std::lround has no specified result for NaN.
  if (!(volume >= 0.0)) volume = 0.0;  // also NaN
  if (volume > 1.0) volume = 1.0;
  const std::string prog = player.program.string();
  const std::string path = file.string();
  switch (player.kind) {
    case SoundPlayerKind::Afplay:
      return {prog, "-v", fixed3(volume), path};
    case SoundPlayerKind::Paplay:  // 65536 is the stream's full volume
      // Volume 0.5 becomes 32768 here, 50 for Ffplay and "0.500" where fixed3 is used.
      return {prog, "--volume=" + std::to_string(std::lround(volume * 65536.0)), path};
    case SoundPlayerKind::PwPlay:
      return {prog, "--volume=" + fixed3(volume), path};
    case SoundPlayerKind::Aplay:  // no volume control of its own
      return {prog, "-q", path};
    case SoundPlayerKind::Ffplay:
      return {
          prog, "-nodisp", "-autoexit", "-loglevel", "quiet", "-volume", std::to_string(std::lround(volume * 100.0)),
          path};
  }
  return {prog, path};
}

std::expected<pid_t, std::string> start_sound_player(const SoundPlayer& player, double volume,
                                                     const std::filesystem::path& file) {
  std::vector<std::string> args = sound_player_argv(player, volume, file);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers reach into args, which must stay alive and unchanged until the spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so rc and not errno goes to strerror.
  const int rc = ::posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return std::unexpected(std::string(std::strerror(rc)));
  return pid;
}

std::expected<int, std::string> run_sound_player(const SoundPlayer& player, double volume,
                                                 const std::filesystem::path& file) {
  auto pid = start_sound_player(player, volume, file);
  if (!pid) return std::unexpected(pid.error());
  int status = 0;
  // A signal handler can interrupt the wait; only EINTR is retried.
  while (::waitpid(*pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(std::string(std::strerror(errno)));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention: a player killed by signal 9 gives 137.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace velmo::platform
