/*
 * Opens a blocking loopback connection, writes the request bytes unchanged, collects everything
 * until the peer closes, then splits that text into status, headers and body. round_trip chains
 * these steps and closes the socket itself; a test that needs to control the pieces or their
 * timing calls the steps one by one and then owns the descriptor. The end of a reply is found by
 * the close alone, as no length header is consulted, so a connection the server holds open costs a
 * full poll timeout.
 */
#include "tests/overlay_server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velmo::testing {

std::string RawReply::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < n.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(n[i])) != std::tolower(static_cast<unsigned char>(name[i])))
        same = false;
    if (same) return v;
  }
  return "";
}

bool RawReply::has_header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return true;
  return false;
}

int connect_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the test process. Sending then just stops, so a reply given before the whole
    // request was read can still be collected.
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string read_until_close(int fd) {
  std::string out;
  char buf[16384];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    // The 30 s apply to each wait and start again after every chunk, so a slow but steady reply
    // may take longer in all.
    const int ready = ::poll(&p, 1, 30000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

RawReply parse_reply(std::string raw) {
  RawReply r;
  r.raw = raw;
  // A reply cut off inside its head returns here with only raw filled and replied still false.
  const auto end = raw.find("\r\n\r\n");
  if (raw.empty() || end == std::string::npos) return r;
  r.replied = true;
  std::string_view head(raw.data(), end);
  auto line_end = head.find("\r\n");
  const auto status_line = head.substr(0, line_end);
  const auto sp1 = status_line.find(' ');
  const auto sp2 = status_line.find(' ', sp1 + 1);
  // For "HTTP/1.1 404 Not Found" sp1 is 8 and sp2 is 12, so the status is the three characters
  // between them and the reason keeps its inner space.
  r.status = std::stoi(std::string(status_line.substr(sp1 + 1, sp2 - sp1 - 1)));
  r.reason = std::string(status_line.substr(sp2 + 1));
  // On entry line_end still marks the end of the status line, so the first pass drops that line.
  // The last header has no line break after it, since head stops before the blank line: line_end
  // turns npos, substr takes the rest, and the loop ends after storing it.
  while (line_end != std::string_view::npos) {
    head.remove_prefix(line_end + 2);
    line_end = head.find("\r\n");
    const auto line = head.substr(0, line_end);
    const auto colon = line.find(": ");
    if (colon != std::string_view::npos)
      r.headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
  }
  r.body = raw.substr(end + 4);
  return r;
}

RawReply round_trip(std::uint16_t port, std::string_view request) {
  const int fd = connect_loopback(port);
  if (fd < 0) return {};
  send_all(fd, request);
  auto reply = parse_reply(read_until_close(fd));
  ::close(fd);
  return reply;
}

std::string get_request(std::string_view target, std::uint16_t port, std::string_view extra_headers,
                        std::string_view method) {
  std::string r(method);
  r += ' ';
  r += target;
  r += " HTTP/1.1\r\nHost: 127.0.0.1:";
  r += std::to_string(port);
  r += "\r\n";
  r += extra_headers;
  r += "\r\n";
  return r;
}

}  // namespace velmo::testing
