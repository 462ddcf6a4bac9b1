#include "overlay_server/request_reader.h"

#include <charconv>

#include "routes/http_text.h"
#include "routes/request_helpers.h"
#include "store/text.h"

namespace velmo {
namespace {

constexpr std::string_view kBlankLine = "\r\n\r\n";

// Calls f(line) for each line of the head, split at "\n", one trailing "\r"
// dropped, until f answers false.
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

// An unsigned decimal number of at most 64 bits, digits only after an
// optional leading "+".
std::optional<std::uint64_t> content_length_value(std::string_view value) {
  if (value.starts_with('+')) value.remove_prefix(1);
  if (value.empty() || value.front() < '0' || value.front() > '9') return std::nullopt;
  std::uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
  return v;
}

// Headers that decide who may ask and how much is read: a second one would
// let two readers of the request disagree, so it is refused.
bool is_single_header(std::string_view name) { return name == "host" || name == "origin" || name == "content-length"; }

}  // namespace

std::optional<ParsedHead> parse_request_head(std::string_view head_bytes) {
  const std::string head = utf8_lossy(head_bytes);
  ParsedHead parsed;
  auto& request = parsed.request;
  bool first = true, ok = true;
  for_each_line(head, [&](std::string_view line) {
    if (first) {
      first = false;
      const auto tokens = split_white(line);
      if (tokens.size() < 2) return ok = false;
      request.method = ascii_upper(tokens[0]);
      request.target = std::string(tokens[1]);
      const auto q = tokens[1].find('?');
      request.path = percent_decode(tokens[1].substr(0, q));
      if (q != std::string_view::npos) request.query = std::string(tokens[1].substr(q + 1));
      return true;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    std::string name = ascii_lower(trim_white(line.substr(0, colon)));
    std::string value(trim_white(line.substr(colon + 1)));
    if (is_single_header(name) && request.headers.contains(name)) return ok = false;
    // The server reads a body by its Content-Length only; a body sent in
    // another framing would be read as an empty one and the rest of it as a
    // second request, so such a request is refused.
    if (name == "transfer-encoding") return ok = false;
    if (name == "content-length") {
      const auto length = content_length_value(value);
      if (!length) return ok = false;
      parsed.content_length = *length;
    }
    request.headers.insert_or_assign(std::move(name), std::move(value));
    return true;
  });
  if (!ok) return std::nullopt;
  return parsed;
}

RequestState RequestReader::read_head(std::size_t blank_line) {
  auto parsed = parse_request_head(std::string_view(buf_).substr(0, blank_line));
  if (!parsed) return RequestState::BadRequest;
  body_start_ = blank_line + kBlankLine.size();
  if (parsed->content_length > kRequestSizeLimit - std::min(body_start_, kRequestSizeLimit))
    return RequestState::TooLarge;
  content_length_ = parsed->content_length;
  head_ = std::move(parsed->request);
  return RequestState::NeedMore;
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
    if ((state_ = read_head(pos)) != RequestState::NeedMore) return state_;
  }
  if (buf_.size() - body_start_ >= content_length_) state_ = RequestState::Complete;
  return state_;
}

std::optional<LocalHttpRequest> RequestReader::take() {
  if (state_ != RequestState::Complete || !head_) return std::nullopt;
  LocalHttpRequest request = std::move(*head_);
  head_.reset();
  request.body = buf_.substr(body_start_, content_length_);
  return request;
}

std::optional<LocalHttpRequest> parse_local_http_request(std::string_view bytes) {
  RequestReader reader;
  if (reader.feed(bytes) != RequestState::Complete) return std::nullopt;
  return reader.take();
}

}  // namespace velmo
