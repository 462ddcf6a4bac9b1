/*
 * Answers each accepted connection with one canned HTTP reply. The loopback server hands the
 * descriptor to answer, which reads the request head, records it, looks up its path and writes the
 * reply, after which the descriptor is closed. The reply table and the recorded heads are used
 * both by test code and by connection handling, so each access holds m_.
 */
#include "tests/fakes/sounds/sound_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/overlay_server/raw_client.h"

namespace velmo::testing {

FakeSoundServer::FakeSoundServer()
    : server_([this](int fd) {
        answer(fd);
        ::close(fd);
      }) {}

void FakeSoundServer::set(const std::string& path, FakeSoundReply reply) {
  std::lock_guard lk(m_);
  replies_[path] = std::move(reply);
}

std::string FakeSoundServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
}

std::vector<std::string> FakeSoundServer::heads() const {
  std::lock_guard lk(m_);
  return heads_;
}

void FakeSoundServer::answer(int fd) {
  std::string in;
  char buf[4096];
  // A head may arrive in several pieces. Silence for 5 seconds or a hang-up ends the exchange with
  // nothing recorded.
  while (in.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    in.append(buf, static_cast<std::size_t>(n));
  }
  const std::string head = in.substr(0, in.find("\r\n\r\n"));
  const auto sp1 = head.find(' ');
  const auto sp2 = head.find(' ', sp1 + 1);
  // "GET /a.mp3 HTTP/1.1" has its spaces at 3 and 10, which gives the 6 characters "/a.mp3".
  const std::string path = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
  FakeSoundReply reply{404, {{"Content-Type", "text/plain"}}, "missing"};
  {
    std::lock_guard lk(m_);
    heads_.push_back(head);
    // Copied under the lock, so sending to a slow client never blocks set or heads.
    if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
  for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
  out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  send_all(fd, out);
  send_all(fd, reply.body);
}

}  // namespace velmo::testing
