#pragma once
// Waits for the child processes the program starts and leaves running (an
// opened URL's handler, a notification sound's player), so that none is left
// a zombie, on one thread the watch owns. Stopping the watch ends that thread
// at once: children still running are left running and are no longer waited
// for.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace velmo::platform {

class ChildWatch {
 public:
  // What to do once a child has ended, given its wait status; runs on the
  // watch's thread.
  using Ended = std::function<void(int status)>;

  ChildWatch();
  ~ChildWatch();  // stop()
  ChildWatch(const ChildWatch&) = delete;
  ChildWatch& operator=(const ChildWatch&) = delete;

  // Waits for `pid` from now on; `ended` runs once it has ended. Nothing is
  // waited for (and `ended` never runs) once the watch has stopped.
  void watch(pid_t pid, Ended ended = {});
  // Ends the watch's thread and waits for it.
  void stop();

 private:
  struct Child {
    pid_t pid = -1;
    Ended ended;
  };
  void run(const std::stop_token& stop);

  std::mutex m_;
  std::condition_variable_any cv_;
  std::vector<Child> children_;
  std::jthread thread_;  // last: started once the rest exists
};

}  // namespace velmo::platform
