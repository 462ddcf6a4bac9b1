#pragma once
// The single-instance service: one running program per user and data folder.
// A second launch hands its arguments and working folder to the running one
// over a Unix socket in a private per-user folder and then ends.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace velmo::platform {

using SecondLaunchHandler = std::function<void(std::vector<std::string> args, std::string cwd)>;

// The private folder of this user's sockets: "$XDG_RUNTIME_DIR/velmo" when
// XDG_RUNTIME_DIR is absolute, else "/tmp/velmo-<uid>"; created with mode
// 0700 and refused when it is a link, belongs to someone else or is open to
// others.
Result<std::filesystem::path> instance_socket_dir(const EnvLookup& env);

// The running instance's listener; it stops when destroyed.
class SingleInstance {
 public:
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  const std::filesystem::path& socket_path() const { return socket_path_; }

 private:
  friend Result<std::unique_ptr<SingleInstance>> claim_single_instance(const std::filesystem::path&,
                                                                       const std::filesystem::path&,
                                                                       std::vector<std::string>, SecondLaunchHandler);
  SingleInstance() = default;
  void serve();

  std::filesystem::path socket_path_;
  UniqueFd lock_fd_;
  UniqueFd listen_fd_;
  std::atomic<bool> stopping_{false};
  SecondLaunchHandler on_second_launch_;
  std::thread thread_;
};

// Claims the data folder for this process. The first claimant gets a
// listener that calls `on_second_launch` (on its own thread) for every later
// launch of the same user with the same data folder. A later claimant hands
// `args` and its working folder to the running one and gets nullptr: it
// should end. Peers of another user are refused on both sides.
Result<std::unique_ptr<SingleInstance>> claim_single_instance(const std::filesystem::path& socket_dir,
                                                              const std::filesystem::path& data_dir,
                                                              std::vector<std::string> args,
                                                              SecondLaunchHandler on_second_launch);

}  // namespace velmo::platform
