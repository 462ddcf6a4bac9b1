#pragma once
// Reading one request of the local server from the bytes as they arrive: the
// head ends at the first blank line and is parsed as soon as it is there; the
// body is exactly Content-Length bytes (anything after it is not part of the
// request). A request may not be larger than 2 MiB in all. The reader needs no
// socket, so every way of splitting a request into reads can be tried.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "routes/local_http.h"

namespace velmo {

inline constexpr std::size_t kRequestSizeLimit = 2'097'152;
inline constexpr std::size_t kReadChunk = 8192;

enum class RequestState {
  NeedMore,    // head or body not complete yet
  Complete,    // head and the whole declared body are there
  BadRequest,  // request line of fewer than two tokens, a second Host, Origin or Content-Length, a malformed
               // Content-Length, or any Transfer-Encoding
  TooLarge,    // more than 2 MiB without a head, or a head and declared body above 2 MiB
};

class RequestReader {
 public:
  // Appends the bytes of one read and tells where the request stands. Once
  // the state is not NeedMore, further bytes are ignored.
  RequestState feed(std::string_view chunk);
  RequestState state() const { return state_; }
  // The parsed head (body still empty) once the blank line has arrived and
  // the head was accepted, so it can be checked before the body is read.
  const LocalHttpRequest* head() const { return head_ ? &*head_ : nullptr; }
  // Whether any byte has arrived.
  bool started() const { return !buf_.empty() || head_.has_value(); }
  // The complete request (head and exactly Content-Length bytes of body).
  std::optional<LocalHttpRequest> take();

 private:
  RequestState read_head(std::size_t blank_line);

  std::string buf_;
  std::size_t scanned_ = 0;  // where the next search for the blank line starts
  std::optional<LocalHttpRequest> head_;
  std::size_t body_start_ = 0;
  std::uint64_t content_length_ = 0;
  RequestState state_ = RequestState::NeedMore;
};

// Parses a head (the bytes before the blank line): request line, headers and
// the declared body length. BadRequest as the reader gives it.
struct ParsedHead {
  LocalHttpRequest request;
  std::uint64_t content_length = 0;
};
std::optional<ParsedHead> parse_request_head(std::string_view head_bytes);

// A complete request given at once: what the reader gives for these bytes in
// one read, or nothing when they are not one complete acceptable request.
std::optional<LocalHttpRequest> parse_local_http_request(std::string_view bytes);

}  // namespace velmo
