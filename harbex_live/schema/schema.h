#pragma once
// The webcast message schema: typed records for every message of the live
// push service, their readers, and the writers of the three frames the client
// sends. Every operation is a pure function; nothing here keeps state.
//
// How to use it:
//
//   namespace sc = harbex_live::schema;
//   // A binary WebSocket message is one push frame.
//   sc::DecodeResult<sc::WebcastPushFrame> frame = sc::decode<sc::WebcastPushFrame>(bytes);
//   if (!frame) log(frame.error().to_string());   // "failed to decode Protobuf message: ..."
//   // A "msg" payload (after gunzip) is a response: a batch of WebcastMessage.
//   auto response = sc::decode<sc::WebcastResponse>(frame->payload);
//   for (const sc::WebcastMessage& m : response->messages) {
//     std::optional<sc::MessageKind> kind = sc::message_kind(m.type);  // nullopt: not in the index
//     if (kind == sc::MessageKind::WebcastGiftMessage) {
//       auto gift = sc::decode<sc::WebcastGiftMessage>(m.payload);    // or decode_message(*kind, ...)
//       if (gift && gift->gift_details) use(gift->gift_details->diamond_count);
//     }
//   }
//   // The frame and the response also come as views, read by the same rules with
//   // the same errors but with texts and bytes left in place (string_view, ByteView):
//   auto batch = sc::decode<sc::WebcastResponseView>(inflated);  // `inflated` must outlive it
//   // Writing: encode_to_vec for WebcastPushFrame, HeartbeatMessage and
//   // WebcastImEnterRoomMessage only.
//   std::vector<std::uint8_t> hb = sc::encode_to_vec(sc::HeartbeatMessage{.room_id = 7});
//
// Records are plain structs named and laid out as the description in
// harbex_live/schema/*.proto says (members keep the field names; a name that
// is a C++ keyword gets a trailing underscore: WebcastMemberMessage::operator_).
// Numbers are std::int32_t / std::int64_t / std::uint64_t / bool, texts
// std::string, byte strings Bytes (std::vector<std::uint8_t>), lists
// std::vector, maps std::map (ordered by key), and a nested record Opt<T>:
// absent until it occurs, used like std::optional (`if (m.user)`,
// `m.user->nickname`). Copies are deep.
//
// A DecodeError carries `description` and `context`, the (type, field) pairs
// from the innermost field outwards; to_string() gives the full error text.
#include "harbex_live/schema/decode_error.h"  // IWYU pragma: export
#include "harbex_live/schema/gen/api.h"       // IWYU pragma: export
#include "harbex_live/schema/gen/records.h"   // IWYU pragma: export
#include "harbex_live/schema/value_types.h"   // IWYU pragma: export
