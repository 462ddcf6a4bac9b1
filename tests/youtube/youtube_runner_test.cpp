// The yt-dlp runner against the stand-in script: the exact metadata command
// line, the working folder, the attempt list with its failure texts, and a
// hanging run killed at the (shortened) time-out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/build_settings.h"
#include "store/json_text.h"
#include "tests/fakes/ytdlp/fake_ytdlp.h"
#include "tests/support/test_state.h"
#include "youtube/ytdlp_runner.h"

namespace velmo {
namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// The system's text for ENOENT, which a start attempt reports when the program is not on the
// search path.
constexpr const char* kNotFound = "No such file or directory";

class YtDlpRunner : public ::testing::Test {
 protected:
  // The settings are one object shared by the whole process. Resetting them here also covers a
  // test that stops at a failed ASSERT, so a shortened time-out cannot leak into the next test.
  ~YtDlpRunner() override { build_settings() = BuildSettings{}; }
  std::string cache_dir() const { return (dir.path / "cache" / "youtube").string(); }
  // The failures of the two Python attempts, which the stand-in's folder lacks.
  static std::string no_python() {
    // Starts with the separator because it is appended to the failure of the first attempt. The
    // order is the order of the attempts: yt-dlp, python3, python.
    return std::string(" | python3 -m yt_dlp: ") + kNotFound + " | python -m yt_dlp: " + kNotFound;
  }

  testing::TempDir dir;
};

TEST_F(YtDlpRunner, MetadataCommandLineAndWorkingFolder) {
  testing::FakeYtDlp fake;
  fake.set_metadata(json{{"id", "abc"}, {"title", "Lagu"}});
  auto single = run_ytdlp_json(dir.path, "https://youtu.be/abc", true);
  ASSERT_TRUE(single) << single.error().display();
  EXPECT_EQ(*single, (json{{"id", "abc"}, {"title", "Lagu"}}));
  // The query starts with a dash on purpose. It must arrive after "--" as one argument, otherwise
  // yt-dlp would read it as options.
  auto search = run_ytdlp_json(dir.path, "-rf ytsearch8:lagu", false);
  ASSERT_TRUE(search) << search.error().display();

  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), 2u);
  const Args common = {"--dump-single-json",
                       "--skip-download",
                       "--cache-dir",
                       cache_dir(),
                       "--no-warnings",
                       "--socket-timeout",
                       "12",
                       "--retries",
                       "1"};
  // The two command lines differ only in the last argument of run_ytdlp_json: true adds
  // --no-playlist before the "--", false leaves it out.
  Args with_flag = common;
  with_flag.insert(with_flag.end(), {"--no-playlist", "--", "https://youtu.be/abc"});
  Args without = common;
  without.insert(without.end(), {"--", "-rf ytsearch8:lagu"});
  EXPECT_EQ(calls[0].args, with_flag);
  EXPECT_EQ(calls[1].args, without);
  for (const auto& call : calls) {
    EXPECT_EQ(call.program, "yt-dlp");
    EXPECT_EQ(std::filesystem::path(call.working_dir), std::filesystem::path(cache_dir()));
  }
  // Nothing in this test creates the folder, so the run has to make it before it can use it as
  // working folder.
  EXPECT_TRUE(std::filesystem::is_directory(cache_dir()));
}

TEST_F(YtDlpRunner, FallsBackToPythonModule) {
  // Only python3 exists here, so starting yt-dlp fails and the second attempt does the work. The
  // log holds one call because a program that never started records nothing.
  testing::FakeYtDlp fake({"python3"});
  auto out = run_ytdlp(dir.path, {"--version"}, std::chrono::seconds(10));
  ASSERT_TRUE(out) << out.error().display();
  const auto calls = fake.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, "python3");
  EXPECT_EQ(calls[0].args, (Args{"-m", "yt_dlp", "--version"}));
}

TEST_F(YtDlpRunner, EveryFailedAttemptIsListed) {
  {
    testing::FakeYtDlp nothing(std::vector<std::string>{});
    EXPECT_EQ(run_ytdlp(dir.path, {"x"}, std::chrono::seconds(10)).error().display(),
              std::string("yt-dlp gagal dijalankan: yt-dlp: ") + kNotFound + no_python());
  }
  struct Case {
    const char* mode;
    std::string failure;
  };
  // The reason is the program's own error text if it gave one, otherwise its exit status; a run
  // ended by a signal shows "signal 9" in place of the number.
  const Case cases[] = {
      {"fail", "yt-dlp: ERROR: [youtube] stand-in refused the request"},
      {"silent", "yt-dlp exited with status 1"},
      {"blank", "yt-dlp exited with status 2"},
      {"signal", "yt-dlp exited with status signal 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    testing::FakeYtDlp fake;
    fake.set_metadata_mode(c.mode);
    auto r = run_ytdlp_json(dir.path, "ytsearch8:x", false);
    ASSERT_FALSE(r);
    // A yt-dlp that started and failed does not end the search: both Python attempts still follow
    // and are listed after it.
    EXPECT_EQ(r.error().display(), "yt-dlp gagal dijalankan: " + c.failure + no_python());
  }
}

TEST_F(YtDlpRunner, OutputThatIsNotOneJsonDocumentGivesTheReadersText) {
  for (const auto& [mode, output] : {std::pair{"garbage", "this is not json\n"}, std::pair{"empty", ""}}) {
    SCOPED_TRACE(mode);
    testing::FakeYtDlp fake;
    fake.set_metadata_mode(mode);
    // The plain run succeeds and returns the output unchanged, which shows that the failure below
    // comes from reading the JSON and not from the process.
    auto raw = run_ytdlp(dir.path, {"--dump-single-json"}, std::chrono::seconds(10));
    ASSERT_TRUE(raw) << raw.error().display();
    EXPECT_EQ(*raw, output);
    auto r = run_ytdlp_json(dir.path, "ytsearch8:x", false);
    ASSERT_FALSE(r);
    // The expected text is taken from the reader itself, so it carries no "yt-dlp gagal
    // dijalankan" in front.
    EXPECT_EQ(r.error().display(), read_json_text(output).error().display());
  }
}

bool process_gone(pid_t pid) {
  // Gone, or a zombie waiting for its new parent to reap it.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The line reads "pid (name) state ...". The name may itself contain parentheses, so the last
  // ')' is the one to look for, and the state stands two characters after it: in "42 (sleep) Z"
  // the ')' is at 9 and the Z at 11.
  const auto close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST_F(YtDlpRunner, AHangingRunIsKilledWithEverythingItStarted) {
  testing::FakeYtDlp fake;
  fake.set_metadata_mode("hang");
  build_settings().ytdlp_metadata_timeout_ms = 300;
  auto r = run_ytdlp_json(dir.path, "ytsearch8:x", false);
  ASSERT_FALSE(r);
  // The time-out ends the call: the other ways of starting yt-dlp are not tried.
  EXPECT_EQ(r.error().display(), "yt-dlp gagal dijalankan: yt-dlp timed out after 300 ms");
  // A second length checks the unit in the message: 300 is told as "300 ms", 2000 as "2 s".
  build_settings().ytdlp_metadata_timeout_ms = 2000;
  EXPECT_EQ(run_ytdlp_json(dir.path, "ytsearch8:x", false).error().display(),
            "yt-dlp gagal dijalankan: yt-dlp timed out after 2 s");

  // The stand-in's own child (its "sleep 30") went with it.
  std::ifstream pids(fake.bin_dir() + "/../calls.log.sleeper");
  std::vector<pid_t> sleepers;
  for (pid_t pid = 0; pids >> pid;) sleepers.push_back(pid);
  // One child for each of the two hanging runs above. This relies on each run getting far enough
  // to record its child before the time-out.
  ASSERT_EQ(sleepers.size(), 2u);
  for (const pid_t pid : sleepers) {
    bool gone = false;
    // A killed process may take a moment to disappear, so each one is polled for up to 200 times
    // 10 ms, about 2 s. That is far below the child's own 30 s, so a child that simply finished by
    // itself cannot pass the test.
    for (int i = 0; i < 200 && !(gone = process_gone(pid)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(gone) << pid;
  }
}

}  // namespace
}  // namespace velmo
