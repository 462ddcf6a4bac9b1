/*
 * Plays a chat-completions endpoint over loopback HTTP, so a test can choose the answers and
 * inspect what the client sent. The server's callback is answer(): it reads one request, records
 * it, picks a reply, then sends it or parks the descriptor. Tests use the script, the default and
 * the record from their own thread, so m_ guards them. completion() and results() build replies to
 * hand to script() or set_default().
 */
#include "tests/fakes/chat_completions/chat_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/overlay_server/raw_client.h"

#include <algorithm>

namespace velmo::testing {
namespace {

// Reads until the head and the body its Content-Length announces are in;
// gives up after 10 s of silence.
bool read_request(int fd, std::string& in, std::size_t& head_end) {
  char buf[8192];
  for (;;) {
    head_end = in.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      std::size_t length = 0;
      std::string lower = in.substr(0, head_end);
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      // 17 is the length of the searched text, its line break included, so stoul starts right
      // after the colon and skips leading blanks itself. Without this header length stays 0 and
      // the request ends with its head.
      if (const auto at = lower.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoul(lower.substr(at + 17));
      if (in.size() >= head_end + 4 + length) return true;
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in.append(buf, static_cast<std::size_t>(n));
  }
}

FakeChatRequest parse_request(const std::string& in, std::size_t head_end) {
  FakeChatRequest r;
  const std::string head = in.substr(0, head_end);
  const auto line_end = head.find("\r\n");
  const std::string line = head.substr(0, line_end);
  const auto sp1 = line.find(' ');
  const auto sp2 = line.find(' ', sp1 + 1);
  r.method = line.substr(0, sp1);
  // For "POST /v1 HTTP/1.1" the spaces are at 4 and 8, so the path is the 3 characters from 5,
  // "/v1".
  r.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
  std::size_t at = line_end == std::string::npos ? head.size() : line_end + 2;
  while (at < head.size()) {
    auto end = head.find("\r\n", at);
    if (end == std::string::npos) end = head.size();
    const std::string h = head.substr(at, end - at);
    if (const auto colon = h.find(':'); colon != std::string::npos) {
      std::string name = h.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::string value = h.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      r.headers[name] = value;
    }
    at = end + 2;
  }
  r.body = in.substr(head_end + 4);
  return r;
}

}  // namespace

// default_ is declared ahead of server_, so it is filled before a connection can reach answer().
FakeChatServer::FakeChatServer()
    : default_(results(nlohmann::json::array())), server_(std::in_place, [this](int fd) { answer(fd); }) {}

FakeChatServer::~FakeChatServer() {
  // The server goes first because the loop below reads held_ without m_, while answer() may append
  // to it.
  server_.reset();
  for (int fd : held_) ::close(fd);
}

std::string FakeChatServer::origin() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

void FakeChatServer::script(FakeChatReply reply) {
  std::lock_guard lk(m_);
  script_.push_back(std::move(reply));
}

void FakeChatServer::set_default(FakeChatReply reply) {
  std::lock_guard lk(m_);
  default_ = std::move(reply);
}

std::vector<FakeChatRequest> FakeChatServer::requests() const {
  std::lock_guard lk(m_);
  return requests_;
}

FakeChatReply FakeChatServer::completion(const std::string& content) {
  const nlohmann::json body{
      {"id", "chatcmpl-test"},
      {"object", "chat.completion"},
      {"choices",
       nlohmann::json::array(
           {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", "stop"}}})}};
  return FakeChatReply{200, body.dump(), false};
}

// The results are dumped to text and that text becomes a JSON string inside the completion, so a
// client has to parse twice.
FakeChatReply FakeChatServer::results(const nlohmann::json& results) {
  return completion(nlohmann::json{{"results", results}}.dump());
}

void FakeChatServer::answer(int fd) {
  std::string in;
  std::size_t head_end = 0;
  if (!read_request(fd, in, head_end)) {
    ::close(fd);
    return;
  }
  FakeChatReply reply;
  {
    // Recording and taking a reply share one lock, so the nth recorded request gets the nth
    // scripted reply even when connections overlap. Sending happens after the lock is released.
    std::lock_guard lk(m_);
    requests_.push_back(parse_request(in, head_end));
    if (script_.empty()) {
      reply = default_;
    } else {
      reply = std::move(script_.front());
      script_.pop_front();
    }
    if (reply.hang) {
      held_.push_back(fd);
      return;
    }
  }
  send_all(fd, "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nContent-Type: application/json\r\n" +
                   "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                   reply.body);
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace velmo::testing
