#pragma once
// The listening side every plain-HTTP stand-in shares: a socket on
// 127.0.0.1 and a free port, and one thread that hands each accepted
// connection, one at a time, to the stand-in's handler, which owns it.
#include <cstdint>
#include <functional>
#include <thread>

namespace velmo::testing {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> handle);
  ~LoopbackServer();  // stops accepting and joins the thread
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  void serve();

  std::function<void(int fd)> handle_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace velmo::testing
