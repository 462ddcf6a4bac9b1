// The frames the live client writes, byte for byte, and the frame and
// response envelope as they are read.
#include <gtest/gtest.h>

#include "harbex_live/schema/schema.h"
#include "tests/schema/wire_builder.h"

namespace sc = harbex_live::schema;
using namespace schema_test;

namespace {

// The wanted bytes are spelled out with num(field, value) for a varint field and len(field, bytes)
// for a length-delimited one. A tag is the field number times 8 plus the wire type, so num(1, 7)
// gives 08 07. Fields at their default value are not written, which is why room 0 and an untouched
// record encode to nothing.
TEST(SchemaFrames, EncodeByteForByte) {
  sc::WebcastImEnterRoomMessage enter;
  enter.room_id = 7;
  enter.number_4 = 12;
  enter.role = "audience";
  enter.text_9 = "0";

  sc::WebcastPushFrame hb_frame;
  hb_frame.payload_encoding = "pb";
  hb_frame.payload_type = "hb";
  // The heartbeat is encoded by itself first; the frame carries the finished bytes 08 07 as an
  // opaque payload in field 8.
  hb_frame.payload = sc::encode_to_vec(sc::HeartbeatMessage{.room_id = 7});

  sc::WebcastPushFrame empty_payload;
  empty_payload.payload_encoding = "pb";
  empty_payload.payload_type = "ack";

  sc::WebcastPushFrame with_headers;
  // -1 is widened to 64 one bits, so the wire value is UINT64_MAX; at 7 bits a byte that takes 10
  // bytes.
  with_headers.log_id = -1;
  with_headers.headers = {{"z", ""}, {"a", "b"}, {"", "v"}};

  const struct {
    const char* name;
    std::vector<std::uint8_t> got;
    std::string want;
  } cases[] = {
      {"heartbeat room 0", sc::encode_to_vec(sc::HeartbeatMessage{.room_id = 0}), ""},
      {"heartbeat room 7", sc::encode_to_vec(sc::HeartbeatMessage{.room_id = 7}), "\x08\x07"},
      {"heartbeat room max", sc::encode_to_vec(sc::HeartbeatMessage{.room_id = UINT64_MAX}), num(1, UINT64_MAX)},
      {"room entry room 7", sc::encode_to_vec(enter), num(1, 7) + num(4, 12) + len(5, "audience") + len(9, "0")},
      {"room entry defaults", sc::encode_to_vec(sc::WebcastImEnterRoomMessage{}), ""},
      {"frame fields 6 7 8", sc::encode_to_vec(hb_frame), len(6, "pb") + len(7, "hb") + len(8, "\x08\x07")},
      {"frame fields 6 7", sc::encode_to_vec(empty_payload), len(6, "pb") + len(7, "ack")},
      // Negative numbers as 10-byte varints; map entries in key order, an
      // empty key or value left out of its entry.
      {"frame with headers", sc::encode_to_vec(with_headers),
       num(2, UINT64_MAX) + len(5, len(2, "v")) + len(5, len(1, "a") + len(2, "b")) + len(5, len(1, "z"))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(c.got), hex(c.want)) << c.name;
  }
}

TEST(SchemaFrames, FrameRoundTripAndEnvelope) {
  sc::WebcastPushFrame frame;
  frame.seq_id = 1;
  // Needs 33 bits, so a log_id cut to 32 bits would not survive the round trip.
  frame.log_id = 0x123456789;
  frame.service = 3;
  frame.method = 4;
  frame.headers = {{"k", "v"}, {"compress_type", "gzip"}};
  frame.payload_encoding = "pb";
  frame.payload_type = "msg";
  // The payload holds a zero byte and comes back unchanged: it is carried by its length, and
  // compress_type leads to no unpacking at this level.
  frame.payload = {0x1f, 0x8b, 0x00};
  const auto encoded = sc::encode_to_vec(frame);
  auto decoded = sc::decode<sc::WebcastPushFrame>(encoded);
  ASSERT_TRUE(decoded) << decoded.error().to_string();
  EXPECT_EQ(*decoded, frame);

  // Zero bytes: every field at its default.
  auto empty = sc::decode<sc::WebcastPushFrame>({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, sc::WebcastPushFrame{});
  EXPECT_EQ(empty->payload_type, "");

  // A log_id that arrives twice keeps the second value.
  const std::string twice = num(2, 5) + len(7, "msg") + num(2, 9);
  auto second = sc::decode<sc::WebcastPushFrame>(bytes(twice));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->log_id, 9);
  EXPECT_EQ(second->payload_type, "msg");

  // A response batch: messages in arrival order, the ack fields.
  const std::string response = len(1, len(1, "WebcastChatMessage") + len(2, "\x18\x01") + num(3, 77)) +
                               len(1, len(1, "WebcastLikeMessage")) + len(5, "ext") + num(9, 1) +
                               len(7, len(1, "b") + len(2, "2")) + len(7, len(1, "a") + len(2, "1"));
  auto batch = sc::decode<sc::WebcastResponse>(bytes(response));
  ASSERT_TRUE(batch) << batch.error().to_string();
  ASSERT_EQ(batch->messages.size(), 2u);
  EXPECT_EQ(batch->messages[0].type, "WebcastChatMessage");
  // The payload stays raw bytes; decoding it by its type is a separate step.
  EXPECT_EQ(batch->messages[0].payload, (sc::Bytes{0x18, 0x01}));
  EXPECT_EQ(batch->messages[0].msg_id, 77);
  EXPECT_EQ(batch->messages[1].type, "WebcastLikeMessage");
  EXPECT_TRUE(batch->needs_ack);
  EXPECT_EQ(batch->internal_ext, "ext");
  EXPECT_EQ(batch->route_params_map, (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
}

TEST(SchemaFrames, ResponseErrorsCarryTheirContext) {
  // The second message's payload arrives as a varint.
  const std::string bad_payload =
      len(1, len(1, "WebcastChatMessage")) + len(1, len(1, "WebcastLikeMessage") + num(2, 1));
  // One bad message fails the whole batch, though the first is well formed. to_string names the
  // path from the inner field outwards, WebcastMessage.payload before WebcastResponse.messages,
  // and then the cause; description holds the cause alone.
  auto r = sc::decode<sc::WebcastResponse>(bytes(bad_payload));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().description, "invalid wire type: Varint (expected LengthDelimited)");
  EXPECT_EQ(r.error().to_string(),
            "failed to decode Protobuf message: WebcastMessage.payload: WebcastResponse.messages: "
            "invalid wire type: Varint (expected LengthDelimited)");

  // A method name that is not UTF-8 names the field "r#type".
  auto t = sc::decode<sc::WebcastResponse>(bytes(len(1, len(1, "\xff"))));
  ASSERT_FALSE(t);
  EXPECT_EQ(t.error().to_string(),
            "failed to decode Protobuf message: WebcastMessage.r#type: WebcastResponse.messages: "
            "invalid string value: data is not UTF-8 encoded");
}

// Copies the views into owned strings, since a map of string_view cannot be compared with a map of
// std::string.
std::map<std::string, std::string> as_text_map(const std::map<std::string_view, std::string_view>& m) {
  return {m.begin(), m.end()};
}

// The owning and the in-place reading of one input: both succeed, or both
// fail with the same error text. True when there are values to compare.
template <class Record, class View>
bool same_outcome(const sc::DecodeResult<Record>& record, const sc::DecodeResult<View>& view) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
  // bool. If the outcomes differ, the mismatch is recorded and false keeps the caller from reading
  // a missing value.
  EXPECT_EQ(record.has_value(), view.has_value());
  if (record && view) return true;
  if (!record && !view) {
    EXPECT_EQ(view.error().to_string(), record.error().to_string());
  }
  return false;
}

// The views of the frame and the response read the same bytes to the same
// values in place, and fail on the same inputs with the same errors.
TEST(SchemaFrames, ViewsReadLikeTheRecords) {
  const std::string messages = len(1, len(1, "WebcastChatMessage") + len(2, "\x18\x01") + num(3, 77) + num(6, 1)) +
                               len(1, len(1, "WebcastLikeMessage"));
  // Field 99 is unknown to the response and is skipped. Cutting three bytes off messages leaves
  // the last length prefixes promising more than is there, and a lone 80 is a varint whose
  // continuation bit promises another byte.
  const std::string responses[] = {
      messages + len(2, "cur") + num(4, 5) + len(5, "ext") + num(9, 1) + len(7, len(1, "b") + len(2, "2")) +
          len(7, len(1, "a") + len(2, "1")) + len(99, "skipped"),
      "",
      len(1, len(1, "WebcastChatMessage")) + len(1, len(1, "WebcastLikeMessage") + num(2, 1)),  // wrong wire type
      len(1, len(1, "\xff")),                                                                   // not UTF-8
      len(7, len(1, "\xc3")),                                                                   // map key not UTF-8
      messages.substr(0, messages.size() - 3),                                                  // cut short
      num(9, 1) + "\x80",                                                                       // bad varint
  };
  for (const std::string& input : responses) {
    SCOPED_TRACE(testing::PrintToString(input));
    auto record = sc::decode<sc::WebcastResponse>(bytes(input));
    auto view = sc::decode<sc::WebcastResponseView>(bytes(input));
    if (!same_outcome(record, view)) continue;
    // Checked with ASSERT, so that the loop does not index past the end of a shorter list.
    ASSERT_EQ(view->messages.size(), record->messages.size());
    for (std::size_t i = 0; i < record->messages.size(); ++i) {
      EXPECT_EQ(view->messages[i].type, record->messages[i].type);
      EXPECT_EQ(sc::Bytes(view->messages[i].payload.begin(), view->messages[i].payload.end()),
                record->messages[i].payload);
      EXPECT_EQ(view->messages[i].msg_id, record->messages[i].msg_id);
      EXPECT_EQ(view->messages[i].is_history, record->messages[i].is_history);
    }
    EXPECT_EQ(view->cursor, record->cursor);
    EXPECT_EQ(view->now, record->now);
    EXPECT_EQ(view->internal_ext, record->internal_ext);
    EXPECT_EQ(view->needs_ack, record->needs_ack);
    EXPECT_EQ(as_text_map(view->route_params_map), record->route_params_map);
  }

  // len(8, "abc") is a tag, the length 3 and three letters; its first 3 bytes keep one letter of
  // the three promised.
  const std::string frames[] = {
      num(2, 9) + len(5, len(1, "k") + len(2, "v")) + len(6, "pb") + len(7, "msg") + len(8, "\x1f\x8b\x00"),
      "",
      len(7, "\xff"),              // payload type not UTF-8
      num(8, 1),                   // payload as a varint
      len(8, "abc").substr(0, 3),  // cut short
  };
  for (const std::string& input : frames) {
    SCOPED_TRACE(testing::PrintToString(input));
    auto record = sc::decode<sc::WebcastPushFrame>(bytes(input));
    auto view = sc::decode<sc::WebcastPushFrameView>(bytes(input));
    if (!same_outcome(record, view)) continue;
    EXPECT_EQ(view->log_id, record->log_id);
    EXPECT_EQ(view->payload_encoding, record->payload_encoding);
    EXPECT_EQ(view->payload_type, record->payload_type);
    EXPECT_EQ(sc::Bytes(view->payload.begin(), view->payload.end()), record->payload);
    EXPECT_EQ(as_text_map(view->headers), record->headers);
  }
}

TEST(SchemaFrames, MethodIndex) {
  EXPECT_EQ(sc::kMessageKindCount, 64u);
  // The number of a kind is also its index in the variant returned by decode_message, so the enum
  // and the variant must list the messages in the same order. The name must lead back to the same
  // kind, which two kinds sharing a name would break.
  for (std::size_t i = 0; i < sc::kMessageKindCount; ++i) {
    const auto kind = static_cast<sc::MessageKind>(i);
    const std::string_view name = sc::type_name(kind);
    EXPECT_EQ(sc::message_kind(name), kind) << name;
    // Every kind decodes an empty payload into its own alternative.
    auto any = sc::decode_message(kind, {});
    ASSERT_TRUE(any) << name;
    EXPECT_EQ(any->index(), i) << name;
    // An empty payload is valid input and must equal a default-built record of that type.
    EXPECT_TRUE(std::visit([](const auto& m) { return m == std::decay_t<decltype(m)>{}; }, *any)) << name;
  }
  // The enumerator and the wire name can differ: this name has no Webcast prefix.
  EXPECT_EQ(sc::message_kind("RoomVerifyMessage"), sc::MessageKind::WebcastRoomVerifyMessage);
  EXPECT_EQ(sc::type_name(sc::MessageKind::WebcastLinkMicBattle), "WebcastLinkMicBattle");
  // The lookup is exact: case and a trailing space matter, and records that are not message kinds,
  // such as the frame and the response, are not found.
  for (const char* unknown : {"", "WebcastPushFrame", "WebcastResponse", "CommonMessageData", "webcastchatmessage",
                              "WebcastChatMessage ", "WebcastLinkMicBattleMessage"}) {
    EXPECT_EQ(sc::message_kind(unknown), std::nullopt) << unknown;
  }
}

}  // namespace
