#pragma once
// A loopback stand-in for a sound host: answers GET requests by path with a
// canned status, headers and body, one connection at a time, on a free port.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/loopback_server.h"

namespace velmo::testing {

struct FakeSoundReply {
  int status = 200;
  // Written as given (Content-Length and Connection are added).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class FakeSoundServer {
 public:
  FakeSoundServer();
  FakeSoundServer(const FakeSoundServer&) = delete;
  FakeSoundServer& operator=(const FakeSoundServer&) = delete;

  // Paths without a reply answer 404.
  void set(const std::string& path, FakeSoundReply reply);
  std::uint16_t port() const { return server_.port(); }
  std::string url(const std::string& path) const;
  // The request heads received so far, oldest first.
  std::vector<std::string> heads() const;

 private:
  void answer(int fd);

  mutable std::mutex m_;
  std::map<std::string, FakeSoundReply> replies_;
  std::vector<std::string> heads_;
  LoopbackServer server_;  // last: its thread stops before the rest goes
};

}  // namespace velmo::testing
