#pragma once
// A raw-socket HTTP client for the server tests: it sends exactly the bytes a
// test gives, in the pieces it gives, and reads until the server closes.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo::testing {

struct RawReply {
  bool replied = false;  // false: the server closed without a byte
  int status = 0;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;
  std::string raw;
  // The value of the first header of that name (any ASCII case), "" when absent.
  std::string header(std::string_view name) const;
  bool has_header(std::string_view name) const;
};

// A connected socket to 127.0.0.1:port (blocking); -1 on failure.
int connect_loopback(std::uint16_t port);
void send_all(int fd, std::string_view bytes);
// Everything the server sends until it closes (gives up after 30 s).
std::string read_until_close(int fd);
RawReply parse_reply(std::string raw);
// Connects, sends the request, reads the whole reply and closes.
RawReply round_trip(std::uint16_t port, std::string_view request);
// A GET with the given extra header lines ("Name: value\r\n" each) and the
// server's own Host.
std::string get_request(std::string_view target, std::uint16_t port, std::string_view extra_headers = {},
                        std::string_view method = "GET");

}  // namespace velmo::testing
