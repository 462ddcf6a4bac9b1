// Arbitrary bytes, cut into arbitrary reads, through the local server's
// request reader and the helpers that look at what it parsed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "overlay_server/request_origin.h"
#include "overlay_server/request_reader.h"
#include "routes/request_helpers.h"
#include "store/text.h"

namespace {

// Aborts in every build type, unlike assert, so the fuzzer records a broken rule as a crash.
void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without this, size - 1 below would wrap around.
  if (size == 0) return 0;
  // The first byte seeds the read sizes.
  std::uint32_t seed = data[0] * 2654435761u + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  velmo::RequestReader reader;
  velmo::RequestState state = velmo::RequestState::NeedMore;
  std::size_t fed = 0;
  while (fed < bytes.size() && state == velmo::RequestState::NeedMore) {
    // The sizes depend on the input alone, so a failing input replays with the same cuts.
    seed = seed * 1103515245u + 12345u;
    // Gives 1 to 64 bytes, never 0, so the loop always advances; with 10 bytes left, a draw of 64
    // becomes 10.
    const std::size_t n = std::min<std::size_t>(bytes.size() - fed, 1 + (seed >> 16) % 64);
    state = reader.feed(bytes.substr(fed, n));
    fed += n;
  }
  // Reading in pieces ends where reading the same bytes at once ends.
  velmo::RequestReader at_once;
  // Only the bytes fed so far are compared, because the loop stops at the first state other than
  // NeedMore. With a one-byte input nothing was fed, and an empty feed must still answer NeedMore.
  check(at_once.feed(bytes.substr(0, fed)) == state);
  if (state != velmo::RequestState::Complete) return 0;
  const auto request = reader.take();
  const auto whole = at_once.take();
  check(request.has_value() && whole.has_value());
  check(request->method == whole->method && request->path == whole->path && request->body == whole->body &&
        request->headers == whole->headers);
  check(request->body.size() <= velmo::kRequestSizeLimit);
  check(request->method == velmo::ascii_upper(request->method));
  // Header names must come out lowercased, as the method above must be uppercase.
  for (const auto& [name, value] : request->headers) check(name == velmo::ascii_lower(name));

  (void)velmo::query_value(request->query, "since");
  (void)velmo::query_events(request->query);
  (void)velmo::mime_type_for_path(request->path);
  (void)velmo::local_json_body(request->body);
  const auto origins = velmo::local_origins(18991, "overlay.test", "velmo://localhost");
  // Each value is tried both as a host and as a range, whatever its header's name, so both parsers
  // see arbitrary text.
  for (const auto& [name, value] : request->headers) {
    (void)velmo::host_allowed(origins, value);
    const auto range = velmo::parse_range_header(value, request->body.size());
    // Both ends are inclusive: a 10-byte body allows 9 at most, and an empty body allows no range
    // at all.
    if (range) check(range->first <= range->second && range->second < request->body.size());
  }
  return 0;
}
