// The single-instance service: one claimant per user and data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

#include "platform/single_instance.h"
#include "tests/support/test_state.h"

namespace velmo::testing {
namespace {

namespace fs = std::filesystem;

// Claims the single-instance service for temporary data folders and checks which claimant runs and
// which hands its launch over. The environment is a made-up map, so instance_socket_dir chooses
// the socket folder from the test's values. That folder is then passed to each claim together with
// a data folder. A successful claim holds an instance for the one that runs and null for one whose
// arguments went to the running instance's callback.
platform::EnvLookup env_with(std::map<std::string, std::string> vars) {
  return [vars](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(SingleInstanceTest, ASecondClaimOfTheSameFolderHandsOverItsLaunch) {
  TempDir runtime;
  TempDir data;
  auto dir = platform::instance_socket_dir(env_with({{"XDG_RUNTIME_DIR", runtime.path.string()}}));
  ASSERT_TRUE(dir.has_value()) << dir.error();
  EXPECT_EQ(*dir, runtime.path / "velmo");
  struct stat st {};
  ASSERT_EQ(::stat(dir->c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: 0700 is access for the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::mutex m;
  std::condition_variable cv;
  std::vector<std::vector<std::string>> launches;
  auto first =
      platform::claim_single_instance(*dir, data.path, {}, [&](std::vector<std::string> args, std::string cwd) {
        // The lock and the notify let the callback arrive on another thread than the test's.
        std::lock_guard lk(m);
        // Both claims are made by this process, so the folder handed over is the test's own.
        EXPECT_EQ(cwd, fs::current_path().string());
        launches.push_back(std::move(args));
        cv.notify_all();
      });
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_NE(*first, nullptr);

  auto second = platform::claim_single_instance(*dir, data.path, {"--one", "two words"}, {});
  ASSERT_TRUE(second.has_value()) << second.error();
  EXPECT_EQ(*second, nullptr);
  {
    std::unique_lock lk(m);
    ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [&] { return !launches.empty(); }));
    // Arguments keep their bounds: "two words" arrives as one.
    EXPECT_EQ(launches[0], (std::vector<std::string>{"--one", "two words"}));
  }

  // Another data folder is another instance.
  TempDir other;
  auto third = platform::claim_single_instance(*dir, other.path, {}, {});
  ASSERT_TRUE(third.has_value()) << third.error();
  EXPECT_NE(*third, nullptr);

  // Once the running one ends, the next claimant runs.
  first->reset();
  // This is the data folder of the first claim; without the reset above the result would be null,
  // as for the second.
  auto fourth = platform::claim_single_instance(*dir, data.path, {}, {});
  ASSERT_TRUE(fourth.has_value()) << fourth.error();
  EXPECT_NE(*fourth, nullptr);
}

TEST(SingleInstanceTest, TheSocketFolderMustBePrivate) {
  TempDir runtime;
  ASSERT_EQ(::chmod(runtime.path.c_str(), 0777), 0);
  auto open = platform::instance_socket_dir(env_with({{"XDG_RUNTIME_DIR", runtime.path.string()}}));
  ASSERT_FALSE(open.has_value());
  EXPECT_NE(open.error().find("open to other users"), std::string::npos) << open.error();

  ASSERT_EQ(::chmod(runtime.path.c_str(), 0700), 0);
  fs::create_directories(runtime.path / "velmo");
  // The parent is private by now, so only the existing subfolder's mode 0755 can cause the
  // refusal.
  ASSERT_EQ(::chmod((runtime.path / "velmo").c_str(), 0755), 0);
  auto loose = platform::instance_socket_dir(env_with({{"XDG_RUNTIME_DIR", runtime.path.string()}}));
  EXPECT_FALSE(loose.has_value());

  // Without XDG_RUNTIME_DIR a private folder under /tmp is used.
  auto fallback = platform::instance_socket_dir(env_with({}));
  ASSERT_TRUE(fallback.has_value()) << fallback.error();
  // The name carries the effective user id, so user 1000 gets /tmp/velmo-1000.
  EXPECT_EQ(*fallback, fs::path("/tmp") / ("velmo-" + std::to_string(::geteuid())));
}

}  // namespace
}  // namespace velmo::testing
