/*
 * Starts an executable with pipes on its output streams and gathers what it writes in the
 * ChildProcess record that the caller keeps. The reading functions and wait_process append to the
 * same `out` and `err`, so text collected by one call can still be found by a later one. Both
 * pipes are emptied in each round, whichever is watched, so that a child does not block on a full
 * one. wait_process comes last: it reaps the child, closes the pipes and resets the record.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace velmo::testing {
namespace {

// Takes what is in the pipe now. The descriptors are non-blocking, so an empty pipe ends the loop
// with an error from read(), just as the end of the stream ends it with 0. A closed descriptor
// (-1) is skipped.
void drain(int fd, std::string& into) {
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    const auto n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    into.append(buf, static_cast<std::size_t>(n));
  }
}

}  // namespace

ChildProcess start_process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  int out[2], err[2];
  // Close-on-exec keeps these ends out of the started program; the dup2 copies on 1 and 2 do not
  // inherit the flag and stay open there.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> env_strings;
  if (!env.count("PATH"))
    env_strings.push_back(std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : ""));
  // The program's start-up release check reaches a closed loopback port
  // unless the test names its own cloud: tests never leave the machine.
  if (!env.count("VELMO_CLOUD_BASE_URL")) env_strings.push_back("VELMO_CLOUD_BASE_URL=http://127.0.0.1:9");
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  // The pointers are taken only when the strings are complete, since a growing vector may move
  // them.
  std::vector<char*> envp, args;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_copy = argv;
  for (auto& s : argv_copy) args.push_back(s.data());
  args.push_back(nullptr);

  ChildProcess p;
  // posix_spawn does not search PATH, so argv[0] must be a usable path. It returns the error
  // number itself.
  const int rc = posix_spawn(&p.pid, args[0], &fa, nullptr, args.data(), envp.data());
  // The parent's write ends are closed next: a pipe reports its end only when no writer is left.
  posix_spawn_file_actions_destroy(&fa);
  ::close(out[1]);
  ::close(err[1]);
  if (rc != 0) throw std::runtime_error("spawn failed");
  p.stdout_fd = out[0];
  p.stderr_fd = err[0];
  fcntl(p.stdout_fd, F_SETFL, O_NONBLOCK);
  fcntl(p.stderr_fd, F_SETFL, O_NONBLOCK);
  return p;
}

namespace {

// Reads both streams until one of `needles` appears in the one `watched`
// collects; the index of the first that did.
std::optional<std::size_t> read_until(ChildProcess& p, const std::string& watched, int fd,
                                      const std::vector<std::string>& needles, std::chrono::milliseconds timeout) {
  // Fixed once, so steady output cannot stretch the time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto found = [&]() -> std::optional<std::size_t> {
    // The order of `needles` decides, not the place in the text: {"b", "a"} against "a b" answers
    // 0.
    for (std::size_t i = 0; i < needles.size(); ++i)
      if (watched.find(needles[i]) != std::string::npos) return i;
    return std::nullopt;
  };
  for (;;) {
    if (const auto which = found()) return which;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fds[1] = {{fd, POLLIN, 0}};
    ::poll(fds, 1, static_cast<int>(left.count()));
    // `watched` is p.out or p.err, so the reads below can make it grow. A hang-up may be reported
    // while bytes are still unread, so it counts as the end only after a round that added nothing.
    const std::size_t before = watched.size();
    drain(p.stdout_fd, p.out);
    drain(p.stderr_fd, p.err);
    // The stream has ended (the process closed it or is gone): no needle
    // can come any more.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && watched.size() == before) return found();
  }
}

}  // namespace

bool read_stdout_until(ChildProcess& p, const std::string& needle, std::chrono::milliseconds timeout) {
  return read_until(p, p.out, p.stdout_fd, {needle}, timeout).has_value();
}

std::optional<std::size_t> read_stdout_until_any(ChildProcess& p, const std::vector<std::string>& needles,
                                                 std::chrono::milliseconds timeout) {
  return read_until(p, p.out, p.stdout_fd, needles, timeout);
}

bool read_stderr_until(ChildProcess& p, const std::string& needle, std::chrono::milliseconds timeout) {
  return read_until(p, p.err, p.stderr_fd, {needle}, timeout).has_value();
}

int wait_process(ChildProcess& p, std::chrono::milliseconds timeout) {
  // Already waited for: nothing is left to wait for or to read.
  if (p.pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    drain(p.stdout_fd, p.out);
    drain(p.stderr_fd, p.err);
    const pid_t r = ::waitpid(p.pid, &status, WNOHANG);
    if (r == p.pid) break;
    if (r < 0) {
      // Marks a failed waitpid, for which there is no status to decode.
      status = -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(p.pid, SIGKILL);
      ::waitpid(p.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Collects what the child wrote between the last read and its end.
  drain(p.stdout_fd, p.out);
  drain(p.stderr_fd, p.err);
  ::close(p.stdout_fd);
  ::close(p.stderr_fd);
  p.stdout_fd = p.stderr_fd = -1;
  p.pid = -1;
  if (status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGKILL is 9, so a child killed at the time-out answers 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void signal_process(const ChildProcess& p, int sig) {
  // The check matters after wait_process: kill() with -1 would signal every process the user may
  // signal.
  if (p.pid > 0) ::kill(p.pid, sig);
}

}  // namespace velmo::testing
