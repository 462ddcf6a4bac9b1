#pragma once
// Running an outside program to its end: an argument vector (never a shell),
// the program looked up on the search path of the environment, standard
// input from the null device, standard output and standard error captured
// whole, a working folder of the caller's choice and a time limit after which
// the program and everything it started are killed.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace velmo::platform {

struct ChildRequest {
  // argv[0] is the program: looked up on PATH unless it holds a "/".
  std::vector<std::string> argv;
  std::filesystem::path working_dir;  // empty: the program's own
  std::chrono::milliseconds timeout{60000};
};

struct ChildOutcome {
  enum class End { Exited, Signaled, TimedOut };
  End end = End::Exited;
  int code = 0;  // the exit code (Exited) or the signal number (Signaled)
  std::string out;
  std::string err;

  bool succeeded() const { return end == End::Exited && code == 0; }
};

// The outcome of the run, or the operating system's text when the program
// could not be started ("No such file or directory").
std::expected<ChildOutcome, std::string> run_child_process(const ChildRequest& request);

}  // namespace velmo::platform
