// The wait for started processes: what follows a child's end runs with its
// status, and stopping the watch neither waits for nor takes a running child.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <future>
#include <string>
#include <vector>

#include "platform/child_watch.h"

extern char** environ;

namespace velmo::platform {
namespace {

pid_t start_child(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

TEST(ChildWatch, RunsWhatFollowsAChildsEndWithItsStatus) {
  ChildWatch watch;
  struct Case {
    std::string script;
    int code;
  };
  for (const auto& c : {Case{"exit 0", 0}, Case{"exit 3", 3}}) {
    SCOPED_TRACE(c.script);
    std::promise<int> status;
    auto ended = status.get_future();
    watch.watch(start_child({"/bin/sh", "-c", c.script}), [&](int s) { status.set_value(s); });
    const int s = ended.get();
    EXPECT_TRUE(WIFEXITED(s));
    EXPECT_EQ(WEXITSTATUS(s), c.code);
  }
}

TEST(ChildWatch, StoppingLeavesARunningChildToItself) {
  const pid_t pid = start_child({"/bin/sleep", "1000"});
  pid_t late = -1;
  bool ended = false;
  {
    ChildWatch watch;
    watch.watch(pid, [&](int) { ended = true; });
    watch.stop();
    // Once stopped, a child handed over is not taken either.
    late = start_child({"/bin/sh", "-c", "exit 0"});
    watch.watch(late, [&](int) { ended = true; });
  }
  EXPECT_FALSE(ended);
  // Both are still the test's to reap; the first is still running.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(::waitpid(late, &status, 0), late);
}

}  // namespace
}  // namespace velmo::platform
