#include "overlay_server/request_reader.h"

#include <charconv>

#include "overlay_server/http_text.h"
#include "overlay_server/request_helpers.h"

namespace velmo {
namespace {

constexpr std::string_view kBlankLine = "\r\n\r\n";

// Calls f(line) for each line of the head, split at "\n", one trailing "\r" dropped.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  while (true) {
    const auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!f(line)) return;
    if (nl == std::string_view::npos) return;
    text.remove_prefix(nl + 1);
  }
}

}  // namespace

std::uint64_t head_content_length(std::string_view head_text) {
  std::uint64_t length = 0;
  for_each_line(head_text, [&](std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || !iequals_ascii(trim_white(line.substr(0, colon)), "content-length"))
      return true;
    auto value = trim_white(line.substr(colon + 1));
    if (value.starts_with('+')) value.remove_prefix(1);
    if (value.empty() || value.front() < '0' || value.front() > '9') return true;
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc() || ptr != value.data() + value.size()) return true;
    length = v;
    return false;
  });
  return length;
}

RequestState RequestReader::feed(std::string_view chunk) {
  if (state_ != RequestState::NeedMore) return state_;
  buf_.append(chunk);
  if (!head_) {
    const auto from = scanned_ >= 3 ? scanned_ - 3 : 0;
    const auto pos = std::string_view(buf_).find(kBlankLine, from);
    scanned_ = buf_.size();
    if (pos == std::string_view::npos) {
      if (buf_.size() > kRequestSizeLimit) state_ = RequestState::TooLarge;
      return state_;
    }
    head_ = pos;
    content_length_ = head_content_length(utf8_lossy(std::string_view(buf_).substr(0, pos)));
  }
  const std::uint64_t have_body = buf_.size() - *head_ - kBlankLine.size();
  if (have_body >= content_length_) {
    state_ = RequestState::Complete;
  } else if (buf_.size() > kRequestSizeLimit) {
    state_ = RequestState::TooLarge;
  }
  return state_;
}

std::optional<LocalHttpRequest> RequestReader::parse() const {
  if (state_ != RequestState::Complete) return std::nullopt;
  return parse_local_http_request(buf_);
}

std::optional<LocalHttpRequest> parse_local_http_request(std::string_view bytes) {
  const auto end = bytes.find(kBlankLine);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string head = utf8_lossy(bytes.substr(0, end));
  LocalHttpRequest request;
  bool first = true, ok = true;
  for_each_line(head, [&](std::string_view line) {
    if (first) {
      first = false;
      const auto tokens = split_white(line);
      if (tokens.size() < 2) {
        ok = false;
        return false;
      }
      request.method = ascii_upper(tokens[0]);
      request.target = std::string(tokens[1]);
      const auto q = tokens[1].find('?');
      request.path = percent_decode(tokens[1].substr(0, q));
      if (q != std::string_view::npos) request.query = std::string(tokens[1].substr(q + 1));
      return true;
    }
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      request.headers.insert_or_assign(ascii_lower(trim_white(line.substr(0, colon))),
                                       std::string(trim_white(line.substr(colon + 1))));
    }
    return true;
  });
  if (!ok) return std::nullopt;
  request.body = std::string(bytes.substr(end + kBlankLine.size()));
  return request;
}

}  // namespace velmo
