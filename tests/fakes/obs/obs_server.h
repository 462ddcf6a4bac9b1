#pragma once
// Stand-in for an OBS WebSocket server (protocol version 5, JSON messages)
// on 127.0.0.1: each connection gets Hello (with an authentication challenge
// when a password is set), Identify is checked against the password and
// answered with Identified, and every request is recorded and answered with
// a successful requestResponse (scene and version requests with a small
// answer of their own). A wrong password closes the connection with 4009.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::fakes {

struct ObsRequest {
  std::string type;
  nlohmann::json data;         // the request's requestData (an empty object when it had none)
  std::size_t connection = 0;  // which accepted connection sent it, counted from 0
};

class FakeObsServer {
 public:
  // `scenes` answers GetSceneList.
  explicit FakeObsServer(std::string password = {}, std::vector<std::string> scenes = {});
  ~FakeObsServer();  // closes every connection and joins the thread
  FakeObsServer(const FakeObsServer&) = delete;
  FakeObsServer& operator=(const FakeObsServer&) = delete;

  std::uint16_t port() const;
  std::vector<ObsRequest> requests() const;
  std::size_t connections() const;       // upgraded WebSocket connections so far
  std::size_t identified() const;        // connections whose Identify was accepted
  std::size_t refused_identify() const;  // Identify messages with a wrong password
  // Waits (at most `limit`) until `pred` holds over the recorded requests.
  bool wait_until(const std::function<bool(const std::vector<ObsRequest>&)>& pred,
                  std::chrono::milliseconds limit) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace velmo::fakes
