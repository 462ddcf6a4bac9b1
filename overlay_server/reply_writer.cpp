/*
 * Builds the head of a reply as text and sends it with the body over a socket, without joining the
 * two in one buffer. The writer moves through both pieces as the kernel takes bytes and waits only
 * while the socket is full, with one deadline shared by all waits. It neither closes the
 * descriptor nor reports a failure, so a client can be left with a partial reply.
 */
#include "overlay_server/reply_writer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace velmo {

std::string local_http_response_head(const LocalHttpResponse& response, std::string_view allow_origin) {
  std::string head;
  head.reserve(320 + response.content_type.size() + allow_origin.size());
  head += "HTTP/1.1 ";
  head += std::to_string(response.status);
  head += ' ';
  head += response.reason;
  head += "\r\nContent-Length: ";
  // The full body size is given for HEAD too, although the writer then sends no body.
  head += std::to_string(response.body.size());
  head += "\r\nContent-Type: ";
  head += response.content_type;
  head += "\r\n";
  if (!allow_origin.empty()) {
    head += "Access-Control-Allow-Origin: ";
    head += allow_origin;
    head += "\r\n";
  }
  head +=
      "Vary: Origin\r\n"
      "Access-Control-Allow-Headers: content-type,range\r\n"
      "Access-Control-Allow-Methods: GET,POST,PUT,PATCH,DELETE,OPTIONS\r\n"
      "Cache-Control: no-store\r\n"
      "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  head += "\r\n";
  return head;
}

void write_local_http_response(int fd, std::string_view method, const LocalHttpResponse& response,
                               std::string_view allow_origin, std::chrono::milliseconds send_timeout) {
  const std::string head = local_http_response_head(response, allow_origin);
  // iovec has no const form, hence the casts; sendmsg only reads these bytes.
  iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                    {const_cast<char*>(response.body.data()), method == "HEAD" ? 0 : response.body.size()}};
  int first = 0;
  const auto deadline = std::chrono::steady_clock::now() + send_timeout;
  while (first < 2) {
    if (parts[first].iov_len == 0) {
      ++first;
      continue;
    }
    msghdr msg{};
    msg.msg_iov = parts + first;
    msg.msg_iovlen = static_cast<std::size_t>(2 - first);
    // MSG_NOSIGNAL makes a closed peer an error instead of a SIGPIPE, and MSG_DONTWAIT leaves all
    // waiting to the poll below, even on a blocking socket.
    const ssize_t n = sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready == 0 || (ready < 0 && errno != EINTR)) return;
      continue;
    }
    auto sent = static_cast<std::size_t>(n);
    // A send may stop anywhere: with a head of 300 bytes and a body of 1000, 500 sent finishes the
    // head and leaves 800 bytes of body from offset 200.
    while (sent > 0 && first < 2) {
      const auto take = std::min(sent, parts[first].iov_len);
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + take;
      parts[first].iov_len -= take;
      sent -= take;
      if (parts[first].iov_len == 0) ++first;
    }
  }
}

}  // namespace velmo
