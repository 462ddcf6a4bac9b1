#pragma once
// A loopback stand-in for the chat-completions service: records every
// request, answers scripted replies in order (a default reply once the
// script is used up), and can hang: accept a request and never answer it.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/loopback_server.h"

namespace velmo::testing {

struct FakeChatReply {
  int status = 200;
  std::string body;
  bool hang = false;  // keep the connection open without answering
};

struct FakeChatRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // lower-cased names
  std::string body;
};

class FakeChatServer {
 public:
  FakeChatServer();
  ~FakeChatServer();
  FakeChatServer(const FakeChatServer&) = delete;
  FakeChatServer& operator=(const FakeChatServer&) = delete;

  // "http://127.0.0.1:{port}".
  std::string origin() const;
  void script(FakeChatReply reply);
  // What answers once the script is used up (200 with empty results at first).
  void set_default(FakeChatReply reply);
  std::vector<FakeChatRequest> requests() const;

  // A 200 reply whose first choice carries `content` as its message text.
  static FakeChatReply completion(const std::string& content);
  // A 200 reply with {"results": results} as the classifier content.
  static FakeChatReply results(const nlohmann::json& results);

 private:
  void answer(int fd);

  mutable std::mutex m_;
  std::deque<FakeChatReply> script_;
  FakeChatReply default_;
  std::vector<FakeChatRequest> requests_;
  std::vector<int> held_;  // hanging connections, closed at the end
  std::optional<LoopbackServer> server_;
};

}  // namespace velmo::testing
