/*
 * Starts yt-dlp as a child process and hands back its output as text or as parsed JSON. run_ytdlp
 * goes through the ways to start it in order, returns the first successful output and collects a
 * labelled failure for each run that did not work. run_ytdlp_json builds the metadata arguments,
 * goes through run_ytdlp and parses the result.
 */
#include "youtube/ytdlp_runner.h"

#include "platform/build_settings.h"
#include "platform/child_process.h"
#include "routes/http_text.h"
#include "store/json_text.h"
#include "store/text.h"
#include "youtube/youtube_folders.h"

namespace velmo {
namespace {

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// 12000 ms reads "12 s", while 1500 ms stays "1500 ms" rather than being rounded.
std::string limit_text(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

std::string status_text(const platform::ChildOutcome& outcome) {
  if (outcome.end == platform::ChildOutcome::End::Signaled) return "signal " + std::to_string(outcome.code);
  return std::to_string(outcome.code);
}

}  // namespace

std::vector<YtDlpAttempt> ytdlp_attempts() {
  return {{"yt-dlp", {}}, {"python3", {"-m", "yt_dlp"}}, {"python", {"-m", "yt_dlp"}}};
}

std::string ytdlp_attempt_label(const YtDlpAttempt& attempt) {
  if (attempt.prefix.empty()) return attempt.program;
  return attempt.program + " " + join(attempt.prefix, " ");
}

DResult<std::string> run_ytdlp(const std::filesystem::path& data_dir, const std::vector<std::string>& args,
                               std::chrono::milliseconds limit) {
  // yt-dlp runs inside its own cache folder, never in the folder the program
  // was started from, whose Python modules it would otherwise load first.
  auto cache_dir = youtube_cache_dir(data_dir);
  if (!cache_dir) return fail(cache_dir.error());
  std::vector<std::string> failures;
  for (const auto& attempt : ytdlp_attempts()) {
    const std::string label = ytdlp_attempt_label(attempt);
    platform::ChildRequest request;
    request.argv.push_back(attempt.program);
    // The prefix must come before the caller's arguments: "-m yt_dlp" is meant for Python, and
    // what follows it for yt-dlp.
    request.argv.insert(request.argv.end(), attempt.prefix.begin(), attempt.prefix.end());
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.working_dir = *cache_dir;
    request.timeout = limit;
    auto outcome = platform::run_child_process(request);
    // No outcome at all, so there is no status or error output to read; the next way of starting
    // is tried.
    if (!outcome) {
      failures.push_back(label + ": " + outcome.error());
      continue;
    }
    if (outcome->succeeded()) return utf8_lossy(outcome->out);
    if (outcome->end == platform::ChildOutcome::End::TimedOut) {
      failures.push_back(label + " timed out after " + limit_text(limit));
      // Leaves the loop instead of returning, so the failures of earlier attempts still appear in
      // the final text.
      break;
    }
    // An ordinary yt-dlp error also moves on to the next attempt, so a call can last up to three
    // times `limit`. With nothing on standard error the text falls back to the status, as in
    // "yt-dlp exited with status 1".
    const std::string err = trim(utf8_lossy(outcome->err));
    std::string failure = label;
    failure += err.empty() ? " exited with status " + status_text(*outcome) : ": " + err;
    failures.push_back(std::move(failure));
  }
  return fail("yt-dlp gagal dijalankan: " + join(failures, " | "));
}

DResult<nlohmann::json> run_ytdlp_json(const std::filesystem::path& data_dir, const std::string& target,
                                       bool single_video) {
  auto cache_dir = youtube_cache_dir(data_dir);
  if (!cache_dir) return fail(cache_dir.error());
  std::vector<std::string> args = {"--dump-single-json",
                                   "--skip-download",
                                   "--cache-dir",
                                   utf8_lossy(cache_dir->string()),
                                   "--no-warnings",
                                   "--socket-timeout",
                                   "12",
                                   "--retries",
                                   "1"};
  if (single_video) args.emplace_back("--no-playlist");
  // Options have to be added before this marker. After it, a target that begins with "-" is read
  // as a target and not as an option.
  args.emplace_back("--");
  args.push_back(target);
  auto out = run_ytdlp(data_dir, args, std::chrono::milliseconds(build_settings().ytdlp_metadata_timeout_ms));
  if (!out) return fail(out.error());
  // A successful run can still fail here, when its output does not parse as JSON.
  auto doc = read_json_text(*out);
  if (!doc) return fail(doc.error());
  return std::move(*doc);
}

}  // namespace velmo
