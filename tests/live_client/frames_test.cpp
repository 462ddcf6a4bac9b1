// The frames the client sends and the gzip unwrapping of payloads.
#include <gtest/gtest.h>

#include "harbex_live/src/websocket/frames.h"
#include "tests/fakes/live/push_frames.h"

using namespace harbex_live;

namespace {
// Checks the outgoing frames byte for byte, then how incoming payloads are unpacked. The heartbeat
// and enter-room builders first turn the room id text into an unsigned 64-bit number and can fail,
// while the ack builder returns its bytes directly. Unpacking passes plain data through, inflates
// gzip data up to a size cap, and reports damaged or oversized input as an error. The two bytes()
// helpers let number lists and strings be compared with the results.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}
// Copies by length, so zero bytes inside packed data survive.
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

TEST(LiveFrames, ExactBytes) {
  EXPECT_EQ(build_heartbeat("7").value(),
            bytes({0x32, 0x02, 0x70, 0x62, 0x3A, 0x02, 0x68, 0x62, 0x42, 0x02, 0x08, 0x07}));
  // Room id 0 is left out of the frame altogether: the result is the previous one without its last
  // four bytes.
  EXPECT_EQ(build_heartbeat("0").value(), bytes({0x32, 0x02, 0x70, 0x62, 0x3A, 0x02, 0x68, 0x62}));
  EXPECT_EQ(build_ack(0, {}), bytes({0x32, 0x02, 0x70, 0x62, 0x3A, 0x03, 0x61, 0x63, 0x6B}));

  std::vector<std::uint8_t> enter_payload = bytes({0x08, 0x07, 0x20, 0x0C, 0x2A, 0x08});
  for (char c : std::string("audience")) enter_payload.push_back(static_cast<std::uint8_t>(c));
  for (int b : {0x4A, 0x01, 0x30}) enter_payload.push_back(static_cast<std::uint8_t>(b));
  // Six bytes, the eight letters of "audience" and three more make 17, the length written in front
  // of the payload below.
  ASSERT_EQ(enter_payload.size(), 17u);
  std::vector<std::uint8_t> enter = bytes({0x32, 0x02, 0x70, 0x62, 0x3A, 0x0D});
  for (char c : std::string("im_enter_room")) enter.push_back(static_cast<std::uint8_t>(c));
  enter.push_back(0x42);
  enter.push_back(17);
  enter.insert(enter.end(), enter_payload.begin(), enter_payload.end());
  EXPECT_EQ(build_enter_room("7").value(), enter);

  std::vector<std::uint8_t> ack =
      bytes({0x10, 0x96, 0x01, 0x32, 0x02, 0x70, 0x62, 0x3A, 0x03, 0x61, 0x63, 0x6B, 0x42, 0x03, 0x65, 0x78, 0x74});
  EXPECT_EQ(build_ack(150, bytes(std::string("ext"))), ack);
}

TEST(LiveFrames, RoomIdConversion) {
  EXPECT_EQ(build_heartbeat("+42").value(), build_heartbeat("42").value());
  // This is the largest unsigned 64-bit value; one more is refused in the table below.
  EXPECT_TRUE(build_heartbeat("18446744073709551615").has_value());
  struct Case {
    std::string id, text;
  };
  // Spaces are not trimmed, and a lone plus sign counts as a bad digit, while an empty id has a
  // message of its own.
  const Case cases[] = {
      {"-1", "invalid response: room_id parse u64: invalid digit found in string"},
      {" 42", "invalid response: room_id parse u64: invalid digit found in string"},
      {"4.2", "invalid response: room_id parse u64: invalid digit found in string"},
      {"+", "invalid response: room_id parse u64: invalid digit found in string"},
      {"", "invalid response: room_id parse u64: cannot parse integer from empty string"},
      {"18446744073709551616", "invalid response: room_id parse u64: number too large to fit in target type"},
  };
  for (const Case& c : cases) {
    auto hb = build_heartbeat(c.id);
    ASSERT_FALSE(hb.has_value()) << c.id;
    EXPECT_EQ(hb.error().to_string(), c.text);
    // Both builders must report a bad id in the same words.
    EXPECT_EQ(build_enter_room(c.id).error().to_string(), c.text);
  }
}

TEST(LiveFrames, GzipUnwrapping) {
  std::string plain(5000, 'a');
  // Steps of 7 through 26 letters visit the whole alphabet before repeating (a, h, o, v, c and so
  // on), so misplaced output would show up.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>('a' + (i * 7) % 26);
  std::string packed = velmo::fakes::gzip(plain);
  EXPECT_EQ(decompress_if_gzipped(bytes(packed)).value(), bytes(plain));
  // Two members one after the other read as their joined contents.
  EXPECT_EQ(decompress_if_gzipped(bytes(packed + velmo::fakes::gzip("tail"))).value(), bytes(plain + "tail"));
  // Not gzip: returned unchanged.
  EXPECT_EQ(decompress_if_gzipped(bytes({0x1F})).value(), bytes({0x1F}));
  EXPECT_EQ(decompress_if_gzipped(bytes({})).value(), bytes({}));
  EXPECT_EQ(decompress_if_gzipped(bytes({0x0A, 0x02, 0x08, 0x01})).value(), bytes({0x0A, 0x02, 0x08, 0x01}));

  // Half a stream must give an error, not the part that could be inflated.
  auto cut = decompress_if_gzipped(bytes(packed.substr(0, packed.size() / 2)));
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error().kind, TikTokLiveErrorKind::Decode);
  EXPECT_TRUE(cut.error().to_string().starts_with("decode: gzip: ")) << cut.error().to_string();
  std::string corrupt = packed;
  // Starting at byte 12 leaves the ten-byte gzip header intact, so the data is still recognised as
  // gzip and fails while inflating.
  for (std::size_t i = 12; i < 40; ++i) corrupt[i] = static_cast<char>(0xFF);
  EXPECT_FALSE(decompress_if_gzipped(bytes(corrupt)).has_value());
  // These two bytes are enough to be treated as gzip, so the missing rest is an error, whereas the
  // single byte above was passed through.
  EXPECT_FALSE(decompress_if_gzipped(bytes({0x1F, 0x8B})).has_value());
}

TEST(LiveFrames, InflatedSizeIsCapped) {
  std::string zeros(1 << 20, '\0');
  std::string packed = velmo::fakes::gzip(zeros);
  // The cap is inclusive: exactly 1,048,576 bytes fit, and lowering it by one makes the whole call
  // fail instead of shortening the result.
  EXPECT_EQ(decompress_if_gzipped(bytes(packed), 1 << 20).value().size(), std::size_t{1} << 20);
  auto over = decompress_if_gzipped(bytes(packed), (1 << 20) - 1);
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().kind, TikTokLiveErrorKind::Decode);
  // The default cap: 32 MiB and one byte more does not inflate.
  EXPECT_EQ(kMaxInflatedSize, 32u * 1024 * 1024);
  std::string big = velmo::fakes::gzip(std::string(kMaxInflatedSize + 1, 'x'), 1);
  EXPECT_FALSE(decompress_if_gzipped(bytes(big)).has_value());
}
