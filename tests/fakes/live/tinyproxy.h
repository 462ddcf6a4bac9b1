#pragma once
// Runs Debian's tinyproxy as a real HTTP CONNECT proxy on a free loopback
// port, forwarding chosen host names to loopback upstreams (the stand-ins,
// which accept the forwarded CONNECT request). Stopped when the object dies.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velmo::fakes {

class TinyProxy {
 public:
  // `upstreams`: (host name, loopback port) pairs.
  explicit TinyProxy(const std::vector<std::pair<std::string, std::uint16_t>>& upstreams);
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  bool running() const { return pid_ > 0 && ready_; }
  std::uint16_t port() const { return port_; }
  std::string log() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  bool ready_ = false;
};

}  // namespace velmo::fakes
