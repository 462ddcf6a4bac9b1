#pragma once
// Test support: start the real program (or any executable) with its own
// environment, read what it writes, signal it and wait for it.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing {

struct ChildProcess {
  pid_t pid = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
  std::string out;  // collected by wait()/read_until()
  std::string err;
};

// Starts `argv[0]` with exactly `env` as its environment (plus PATH).
ChildProcess start_process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);

// Reads standard output until `needle` appears or `timeout` passes.
bool read_stdout_until(ChildProcess& p, const std::string& needle, std::chrono::milliseconds timeout);
// Reads standard output until one of `needles` appears or `timeout` passes;
// the index of the first that did.
std::optional<std::size_t> read_stdout_until_any(ChildProcess& p, const std::vector<std::string>& needles,
                                                 std::chrono::milliseconds timeout);
// The same for standard error.
bool read_stderr_until(ChildProcess& p, const std::string& needle, std::chrono::milliseconds timeout);

// Waits for the process to end (killing it after `timeout`); returns its exit
// status, or 128 + signal number when a signal ended it. Collects output.
int wait_process(ChildProcess& p, std::chrono::milliseconds timeout);

void signal_process(const ChildProcess& p, int sig);

}  // namespace velmo::testing
