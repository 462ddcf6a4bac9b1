#pragma once
// Stand-in for the live service's web front over HTTPS on 127.0.0.1: answers
// every request through a scripted handler and records what arrived.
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

namespace velmo::fakes {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  std::string method;
  std::string target;
  HeaderList headers;                               // in the order received
  std::string header(std::string_view name) const;  // first value, case-insensitive; "" when absent
};

struct WebResponse {
  int status = 200;
  HeaderList headers;  // written in this order (Set-Cookie may repeat)
  std::string body;
};

class FakeWebFront {
 public:
  using Handler = std::function<WebResponse(const WebRequest&)>;
  // With `expect_connect` every connection first carries an HTTP CONNECT
  // request on the plain socket (the hop from a forwarding proxy), answered
  // with 200 and recorded.
  explicit FakeWebFront(const TestCa& ca, bool expect_connect = false);
  ~FakeWebFront();
  FakeWebFront(const FakeWebFront&) = delete;
  FakeWebFront& operator=(const FakeWebFront&) = delete;

  std::uint16_t port() const;
  void set_handler(Handler handler);
  std::vector<WebRequest> requests() const;
  std::vector<std::string> connect_requests() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace velmo::fakes
