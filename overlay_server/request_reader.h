#pragma once
// Reading one request of the local server from the bytes as they arrive: the
// head ends at the first blank line, the body runs to the Content-Length, and
// an incomplete request may not grow past 2 MiB.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "overlay_server/local_http.h"

namespace velmo {

inline constexpr std::size_t kRequestSizeLimit = 2'097'152;
inline constexpr std::size_t kReadChunk = 8192;

enum class RequestState { NeedMore, Complete, TooLarge };

class RequestReader {
 public:
  // Appends the bytes of one read and tells where the request stands.
  RequestState feed(std::string_view chunk);
  RequestState state() const { return state_; }
  // The parsed request once complete; nothing for a request line of fewer
  // than two tokens.
  std::optional<LocalHttpRequest> parse() const;

 private:
  std::string buf_;
  std::size_t scanned_ = 0;            // where the next search for the blank line starts
  std::optional<std::size_t> head_;    // length of the head before "\r\n\r\n"
  std::uint64_t content_length_ = 0;
  RequestState state_ = RequestState::NeedMore;
};

// The Content-Length of a head: the first line whose name is content-length
// (any ASCII case) and whose value is an unsigned decimal number (a leading
// "+" allowed); 0 when no line gives one.
std::uint64_t head_content_length(std::string_view head_text);

// Parses a complete request: head before the first "\r\n\r\n", body after it.
std::optional<LocalHttpRequest> parse_local_http_request(std::string_view bytes);

}  // namespace velmo
