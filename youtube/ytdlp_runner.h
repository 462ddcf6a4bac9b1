#pragma once
// Running yt-dlp, the outside program behind the YouTube player's metadata
// and audio: the ways to start it, tried in turn, each run as an argument
// vector with the YouTube cache folder as its working folder and a time
// limit, and one failure text that lists every attempt.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

// One way to start yt-dlp: a program and the arguments before the caller's.
struct YtDlpAttempt {
  std::string program;
  std::vector<std::string> prefix;
};

// "yt-dlp" on the search path, then "python3 -m yt_dlp", then "python -m
// yt_dlp". (No build of yt-dlp is carried for this platform.)
std::vector<YtDlpAttempt> ytdlp_attempts();
// "python3 -m yt_dlp": the program, then its prefix arguments.
std::string ytdlp_attempt_label(const YtDlpAttempt& attempt);

// yt-dlp's standard output, or "yt-dlp gagal dijalankan: {}" with the
// failure of every attempt joined by " | ". Each run may take `limit`; a run
// that outlives it is killed and ends the call ("{label} timed out after
// {n} s"), since another way of starting the same program would wait as long.
DResult<std::string> run_ytdlp(const std::filesystem::path& data_dir, const std::vector<std::string>& args,
                               std::chrono::milliseconds limit);

// The metadata of a link or a search target as one JSON document
// ("--dump-single-json"), with "--no-playlist" when `single_video`; the
// target always follows the end-of-options marker. Limited by the build
// settings' metadata time-out.
DResult<nlohmann::json> run_ytdlp_json(const std::filesystem::path& data_dir, const std::string& target,
                                       bool single_video);

}  // namespace velmo
