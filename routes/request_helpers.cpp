/*
 * Decodes the textual parts of a request and builds JSON and byte-range replies. Query parameters
 * are split while still raw and decoded piece by piece, so an escaped "&" or "=" stays inside its
 * value. The number parsers accept a text whole or not at all. A range reply rests on the parsed
 * Range header and falls back to the full body when that yields nothing.
 */
#include "routes/request_helpers.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "routes/http_text.h"
#include "store/json_text.h"
#include "store/text.h"

namespace velmo {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits only after an optional "+", trimmed; must fit in 64 bits.
std::optional<std::uint64_t> parse_u64(std::string_view text) {
  text = trim_white(text);
  // std::from_chars does not accept a leading "+", so it is removed first; a lone "+" then counts
  // as empty.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The pointer check refuses trailing characters such as "12x"; the error code covers overflow
  // and a missing digit.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Needs two more characters after the "%". An incomplete or non-hex escape such as "%4" or
    // "%zz" is kept as written.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    bytes.push_back(c == '+' ? ' ' : c);
  }
  // The repair waits until all escapes are decoded, because one character may span several:
  // "%C3%A9" is a single letter.
  return utf8_lossy(bytes);
}

std::optional<std::string> query_value(std::string_view query, std::string_view name) {
  std::size_t start = 0;
  while (true) {
    const auto amp = query.find('&', start);
    const auto piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    const auto eq = piece.find('=');
    // Without "=" the position is npos and the whole piece is the key, so "a&b=1" holds "a" with
    // an empty value.
    const auto key = piece.substr(0, eq);
    if (percent_decode(key) == name)
      return eq == std::string_view::npos ? std::string() : percent_decode(piece.substr(eq + 1));
    if (amp == std::string_view::npos) return std::nullopt;
    start = amp + 1;
  }
}

std::string option_string(const nlohmann::json* value, std::string_view fallback) {
  if (value && value->is_string()) {
    const auto& s = value->get_ref<const std::string&>();
    const auto t = trim_white(s);
    if (!t.empty()) return std::string(t);
  }
  return std::string(fallback);
}

std::optional<std::int64_t> parse_query_i64(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this digit check "+-5" would read as -5, since from_chars accepts the minus.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// An absent parameter gives nothing, while "events=" gives an empty list. The split follows
// decoding, so an escaped comma separates too.
std::optional<std::vector<std::string>> query_events(std::string_view query) {
  const auto value = query_value(query, "events");
  if (!value) return std::nullopt;
  std::vector<std::string> out;
  std::string_view rest = *value;
  while (true) {
    const auto comma = rest.find(',');
    const auto piece = trim_white(rest.substr(0, comma));
    if (!piece.empty()) out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// Only the last dot counts: "a.tar.gz" gives "gz", and a name ending in a dot gives "".
std::string extension_of(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  return ascii_lower(name.substr(dot + 1));
}

std::string mime_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".lottie", "application/json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
  }};
  // Cuts off a query first, so "/App.JS?v=2" is matched as "/app.js".
  const std::string lowered = ascii_lower(path.substr(0, path.find('?')));
  for (const auto& [suffix, type] : kTypes)
    if (std::string_view(lowered).ends_with(suffix)) return std::string(type);
  return "application/octet-stream";
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range_header(std::string_view value, std::uint64_t total) {
  value = trim_white(value);
  if (!value.starts_with("bytes=")) return std::nullopt;
  value.remove_prefix(6);
  const auto dash = value.find('-');
  // An empty body has no last byte; refusing it here keeps total - 1 below from wrapping around.
  if (dash == std::string_view::npos || total == 0) return std::nullopt;
  const auto before = value.substr(0, dash), after = value.substr(dash + 1);
  if (before.empty()) {
    const auto suffix = parse_u64(after);
    if (!suffix || *suffix == 0) return std::nullopt;
    // A suffix range counts from the end: "bytes=-200" of 1000 gives 800 to 999, and a suffix of
    // 1000 or more gives the whole body.
    return std::pair{*suffix >= total ? 0 : total - *suffix, total - 1};
  }
  const auto first = parse_u64(before);
  if (!first) return std::nullopt;
  std::uint64_t last = total - 1;
  if (!trim_white(after).empty()) {
    const auto asked = parse_u64(after);
    if (!asked) return std::nullopt;
    // An end past the body is cut: "bytes=900-5000" of 1000 gives 900 to 999, the same as
    // "bytes=900-". A list of ranges fails in parse_u64 and gives nothing.
    last = std::min(*asked, total - 1);
  }
  // Refuses a start beyond the body and a reversed range such as "5-2".
  if (*first < total && *first <= last) return std::pair{*first, last};
  return std::nullopt;
}

LocalHttpResponse json_http_response(std::uint16_t status, std::string reason, const nlohmann::json& value) {
  LocalHttpResponse r;
  r.status = status;
  r.reason = std::move(reason);
  r.content_type = "application/json; charset=utf-8";
  try {
    // With the replace handler, invalid UTF-8 in a string becomes U+FFFD instead of making dump
    // throw.
    r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    r.body = R"({"ok":false})";
  }
  return r;
}

// Unlike route_json_body, the caller cannot tell a malformed body from an empty one.
nlohmann::json local_json_body(std::string_view body) {
  if (body.empty()) return nlohmann::json::object();
  auto value = read_json_text(body);
  if (!value) return nlohmann::json::object();
  return std::move(*value);
}

LocalHttpResponse byte_range_response(std::string content_type, std::string body, const LocalHttpRequest& request) {
  LocalHttpResponse r;
  r.content_type = std::move(content_type);
  r.headers.emplace_back("Accept-Ranges", "bytes");
  // Lower case because the request stores its header names that way.
  if (const auto it = request.headers.find("range"); it != request.headers.end()) {
    if (const auto range = parse_range_header(it->second, body.size())) {
      const auto [first, last] = *range;
      r.status = 206;
      r.reason = "Partial Content";
      r.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                  std::to_string(body.size()));
      // The last position is inclusive, hence the + 1: range 0 to 0 is one byte.
      r.body = body.substr(first, last - first + 1);
      return r;
    }
  }
  r.body = std::move(body);
  return r;
}

}  // namespace velmo
