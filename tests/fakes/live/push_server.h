#pragma once
// Stand-in for the live service's WebSocket push server over TLS on
// 127.0.0.1. Each accepted connection plays the next script: refuse the
// upgrade with chosen headers, or accept it and then send frames, pings and
// close frames, pause, wait for the client's frames, or drop the socket. It
// records the upgrade request and every binary message the client sends.
// With `expect_connect` it first reads an HTTP CONNECT request on the plain
// socket (the hop from a forwarding proxy), answers 200 and records it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/fakes/live/test_ca.h"
#include "tests/fakes/live/web_front.h"

namespace velmo::fakes {

struct PushStep {
  enum Kind { Binary, Text, Ping, Close, Pause, AwaitFrames, AwaitSignal, Drop, Hold };
  Kind kind = Binary;
  std::string data;                    // Binary, Text, Ping payload; AwaitSignal name
  std::chrono::milliseconds pause{0};  // Pause
  std::size_t frames = 0;              // AwaitFrames: until the client sent this many

  static PushStep binary(std::string d) { return {Binary, std::move(d)}; }
  static PushStep text(std::string d) { return {Text, std::move(d)}; }
  static PushStep ping(std::string d = {}) { return {Ping, std::move(d)}; }
  static PushStep close() { return {Close}; }
  static PushStep sleep(std::chrono::milliseconds ms) { return {Pause, {}, ms}; }
  static PushStep await_frames(std::size_t n) { return {AwaitFrames, {}, {}, n}; }
  // Waits until the test calls `signal` with this name (or the client goes).
  static PushStep await_signal(std::string name) { return {AwaitSignal, std::move(name)}; }
  static PushStep drop() { return {Drop}; }
  // Keep the connection open, sending nothing, until the client goes.
  static PushStep hold() { return {Hold}; }
};

struct PushScript {
  bool refuse = false;
  int refuse_status = 403;
  HeaderList refuse_headers;
  std::vector<PushStep> steps;  // after the last step the connection is held open
};

struct PushConnection {
  std::string connect_request;  // the CONNECT request as received (with expect_connect)
  std::string target;
  HeaderList upgrade_headers;       // in the order received
  std::vector<std::string> frames;  // binary messages from the client, in order
  bool upgraded = false;
  bool ended = false;  // the client side is gone
  bool close_frame_received = false;
};

class FakePushServer {
 public:
  FakePushServer(const TestCa& ca, bool expect_connect = false);
  ~FakePushServer();
  FakePushServer(const FakePushServer&) = delete;
  FakePushServer& operator=(const FakePushServer&) = delete;

  std::uint16_t port() const;
  // Scripts for the coming connections, in order; a connection beyond them
  // plays `fallback`.
  void add(PushScript script);
  void set_fallback(PushScript script);

  // Lets every script waiting at `await_signal(name)` go on, now and later.
  void signal(const std::string& name);

  std::vector<PushConnection> connections() const;
  std::size_t accepted() const;
  // Waits (at most `limit`) until `pred` holds over the recorded connections.
  bool wait_until(const std::function<bool(const std::vector<PushConnection>&)>& pred,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace velmo::fakes
