/*
 * Turns test values into protobuf bytes from the inside out. A user or the gift details are
 * encoded first and nested as a length-delimited field, chat() and its siblings pair the finished
 * message with a method name, and response() packs such pairs in the order given. push_frame()
 * wraps the result, and msg_frame() runs these last two steps with gzip() between them on request.
 * No state is kept between calls.
 */
#include "tests/fakes/live/push_frames.h"

#include <stdexcept>

#include <zlib.h>

namespace velmo::fakes {

std::string push_frame(const std::string& payload_type, const std::string& payload, std::uint64_t log_id) {
  pb::Writer w;
  // A zero id is left out altogether, so a reader finds no field 2 rather than a 0.
  if (log_id != 0) w.varint(2, log_id);
  // Field 6 comes out as 32 02 70 62 in hex: the key (6 << 3) | 2, the length 2, then "pb".
  w.bytes(6, "pb").bytes(7, payload_type);
  if (!payload.empty()) w.bytes(8, payload);
  return w.str();
}

std::string response(const std::vector<BatchMessage>& messages, bool needs_ack, const std::string& internal_ext) {
  pb::Writer w;
  for (const BatchMessage& m : messages) {
    pb::Writer item;
    item.bytes(1, m.method);
    if (!m.payload.empty()) item.bytes(2, m.payload);
    w.message(1, item);
  }
  w.bytes(2, "cursor-1");
  if (!internal_ext.empty()) w.bytes(5, internal_ext);
  if (needs_ack) w.varint(9, 1);
  return w.str();
}

std::string gzip(const std::string& data, int level) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // wrapper.
  if (deflateInit2(&zs, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can take all
  // the input and reach Z_STREAM_END. The unused tail is cut off afterwards by total_out.
  std::string out(deflateBound(&zs, data.size()) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string msg_frame(const std::vector<BatchMessage>& messages, bool compressed, bool needs_ack,
                      const std::string& internal_ext, std::uint64_t log_id) {
  std::string body = response(messages, needs_ack, internal_ext);
  // Compression changes only the payload bytes: the type stays "msg" and field 6 stays "pb", so a
  // reader has to recognise gzip from the payload itself.
  return push_frame("msg", compressed ? gzip(body) : body, log_id);
}

pb::Writer user(std::int64_t user_id, const std::string& unique_id, const std::string& nickname,
                const std::string& avatar_url) {
  pb::Writer w;
  w.varint(1, static_cast<std::uint64_t>(user_id)).bytes(3, nickname);
  if (!avatar_url.empty()) {
    pb::Writer image;
    image.bytes(1, avatar_url);
    w.message(9, image);
  }
  w.bytes(38, unique_id);
  return w;
}

BatchMessage chat(const pb::Writer& u, const std::string& comment) {
  pb::Writer w;
  w.message(2, u).bytes(3, comment);
  return {"WebcastChatMessage", w.str()};
}

BatchMessage like(const pb::Writer& u, std::int32_t count) {
  pb::Writer w;
  // Going through int64 sign-extends a negative count, as protobuf does for int32: -1 becomes 64
  // set bits and takes ten varint bytes. The other int32 fields in these builders are widened the
  // same way.
  w.varint(2, static_cast<std::uint64_t>(static_cast<std::int64_t>(count))).message(5, u);
  return {"WebcastLikeMessage", w.str()};
}

BatchMessage member(const pb::Writer& u, std::int32_t action) {
  pb::Writer w;
  w.message(2, u).varint(10, static_cast<std::uint64_t>(static_cast<std::int64_t>(action)));
  return {"WebcastMemberMessage", w.str()};
}

BatchMessage social(const pb::Writer& u, std::int64_t action) {
  pb::Writer w;
  w.message(2, u).varint(4, static_cast<std::uint64_t>(action));
  return {"WebcastSocialMessage", w.str()};
}

BatchMessage control(std::int32_t action) {
  pb::Writer w;
  w.varint(2, static_cast<std::uint64_t>(static_cast<std::int64_t>(action)));
  return {"WebcastControlMessage", w.str()};
}

BatchMessage room_user_seq(std::int64_t viewers, std::int64_t total) {
  pb::Writer w;
  w.varint(3, static_cast<std::uint64_t>(viewers)).varint(7, static_cast<std::uint64_t>(total));
  return {"WebcastRoomUserSeqMessage", w.str()};
}

BatchMessage gift(const pb::Writer& u, std::int32_t gift_id, const std::string& name, std::int32_t diamonds,
                  std::int32_t gift_type, std::int32_t repeat_count, bool repeat_end, std::uint64_t group_id) {
  pb::Writer details;
  details.varint(11, static_cast<std::uint64_t>(static_cast<std::int64_t>(gift_type)))
      .varint(12, static_cast<std::uint64_t>(static_cast<std::int64_t>(diamonds)))
      .bytes(16, name);
  pb::Writer w;
  w.varint(2, static_cast<std::uint64_t>(static_cast<std::int64_t>(gift_id)))
      .varint(5, static_cast<std::uint64_t>(static_cast<std::int64_t>(repeat_count)))
      .message(7, u);
  // The end flag is written only when true, so its absence means the streak goes on. group_id, in
  // contrast, is written even when it is 0.
  if (repeat_end) w.varint(9, 1);
  w.varint(11, group_id).message(15, details);
  return {"WebcastGiftMessage", w.str()};
}

}  // namespace velmo::fakes
