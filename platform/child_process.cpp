/*
 * Starts a program with its output and error streams on two pipes, collects both until they close,
 * then waits for the exit status. One deadline, set just after the start, covers both phases, and
 * passing it in either one kills the child's process group and returns what was captured so far.
 * Failures to set up, start or wait come back as the system's error text, while a bad exit code, a
 * signal or a time-out is a normal outcome.
 */
#include "platform/child_process.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace velmo::platform {
namespace {

using Mono = std::chrono::steady_clock;

// Ties the spawn attributes and file actions to the scope, so that every early return releases
// them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
};

// Time left as a poll time-out, kept within 0 to 1000 ms: 2500 ms left gives 1000, and the
// caller's loop polls again. Never negative, since poll would then wait without limit.
int remaining_ms(Mono::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Mono::now()).count();
  if (left <= 0) return 0;
  return left > 1000 ? 1000 : static_cast<int>(left);
}

// Kills the child's whole process group (it may have started helpers that
// hold the output pipes open) and reaps the child.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Expects the status of a child that has ended; `end` keeps its default, Exited, unless a signal
// ended it.
ChildOutcome ended_with(int status) {
  ChildOutcome o;
  if (WIFSIGNALED(status)) {
    o.end = ChildOutcome::End::Signaled;
    o.code = WTERMSIG(status);
  } else {
    o.code = WEXITSTATUS(status);
  }
  return o;
}

}  // namespace

std::expected<ChildOutcome, std::string> run_child_process(const ChildRequest& request) {
  if (request.argv.empty()) return std::unexpected(std::string(std::strerror(EINVAL)));
  std::array<UniqueFd, 2> out_pipe, err_pipe;
  for (auto* p : {&out_pipe, &err_pipe}) {
    int fds[2];
    // Close-on-exec keeps the pipes' original descriptors out of the child; the copies made by
    // dup2 as 1 and 2 stay open there.
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(std::string(std::strerror(errno)));
    (*p)[0].reset(fds[0]);
    (*p)[1].reset(fds[1]);
  }

  SpawnSetup setup;
  ::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, out_pipe[1].get(), 1);
  ::posix_spawn_file_actions_adddup2(&setup.actions, err_pipe[1].get(), 2);
  if (!request.working_dir.empty()) ::posix_spawn_file_actions_addchdir_np(&setup.actions, request.working_dir.c_str());
  // Its own process group, so that a time-out ends everything it started;
  // default signal handling and an empty mask, whatever the program set.
  sigset_t defaults;
  sigset_t empty;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::sigaddset(&defaults, SIGINT);
  ::sigaddset(&defaults, SIGTERM);
  ::sigemptyset(&empty);
  ::posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  ::posix_spawnattr_setsigmask(&setup.attr, &empty);
  ::posix_spawnattr_setpgroup(&setup.attr, 0);
  ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // The spawn call wants writable char pointers, so they point into this copy, which must stay
  // alive and unchanged until the call returns.
  std::vector<std::string> args = request.argv;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
  // posix_spawnp returns its error number directly, so errno is not consulted.
  if (rc != 0) return std::unexpected(std::string(std::strerror(rc)));
  // The parent must drop its own write ends, or the reads below would never see end of file.
  out_pipe[1].reset();
  err_pipe[1].reset();

  const auto deadline = Mono::now() + request.timeout;
  std::string out;
  std::string err;
  std::array<pollfd, 2> watch{pollfd{out_pipe[0].get(), POLLIN, 0}, pollfd{err_pipe[0].get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&out, &err};
  char buf[65536];
  // Moves the captured text out, so it may run only once and its result must be returned at once.
  const auto timed_out = [&] {
    kill_and_reap(pid);
    ChildOutcome o;
    o.end = ChildOutcome::End::TimedOut;
    o.out = std::move(out);
    o.err = std::move(err);
    return o;
  };
  // Both pipes are drained together, because a child blocked on one full pipe might never close
  // the other.
  while (watch[0].fd >= 0 || watch[1].fd >= 0) {
    if (Mono::now() >= deadline) {
      return timed_out();
    }
    const int ready = ::poll(watch.data(), watch.size(), remaining_ms(deadline));
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < watch.size(); ++i) {
      // Any event leads to a read, including a bare hang-up, so that leftover data and then the
      // end of file are seen.
      if (watch[i].fd < 0 || watch[i].revents == 0) continue;
      const ssize_t n = ::read(watch[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // poll skips negative descriptors, so this retires the stream and lets the loop end once
        // both are retired. The UniqueFd still owns and closes the real descriptor.
        watch[i].fd = -1;
      }
    }
  }

  // Both outputs are closed: wait for the program itself, within the limit.
  for (;;) {
    int status = 0;
    // Doesn't block, because a program can close its outputs and keep running; the deadline is
    // checked between tries, 5 ms apart.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ChildOutcome o = ended_with(status);
      o.out = std::move(out);
      o.err = std::move(err);
      return o;
    }
    if (done < 0 && errno != EINTR) return std::unexpected(std::string(std::strerror(errno)));
    if (Mono::now() >= deadline) {
      return timed_out();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace velmo::platform
