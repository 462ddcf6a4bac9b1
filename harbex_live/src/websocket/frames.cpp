/*
 * Builds the frames the client sends and unwraps the gzip payloads it receives. Heartbeat and room
 * entry turn the room id text into a number with parse_room_id, encode an inner message and hand
 * its bytes to push_frame, which wraps them in the outer frame; an acknowledgement wraps the bytes
 * it is given. Received data goes through decompress_if_gzipped, which tries libdeflate first and
 * falls back to a zlib loop. The only state kept between calls is a libdeflate handle per thread.
 */
#include "harbex_live/src/websocket/frames.h"

#include <string>

#include <libdeflate.h>
#include <zlib.h>

#include "harbex_live/schema/schema.h"

namespace harbex_live {

namespace sc = schema;

LiveResult<std::uint64_t> parse_room_id(std::string_view room_id) {
  std::string_view digits = room_id;
  if (digits.empty())
    return std::unexpected(TikTokLiveError::invalid("room_id parse u64: cannot parse integer from empty string"));
  if (digits.front() == '+') {
    digits.remove_prefix(1);
    if (digits.empty())
      return std::unexpected(TikTokLiveError::invalid("room_id parse u64: invalid digit found in string"));
  }
  // The whole text is checked before the sum starts, so a long text with a letter in it is
  // reported as an invalid digit and not as a number too large.
  for (char c : digits)
    if (c < '0' || c > '9')
      return std::unexpected(TikTokLiveError::invalid("room_id parse u64: invalid digit found in string"));
  std::uint64_t value = 0;
  for (char c : digits) {
    auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. At value
    // 1844674407370955161 a next digit 5 still passes and gives UINT64_MAX; a 6 lowers the
    // right-hand side to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - d) / 10)
      return std::unexpected(TikTokLiveError::invalid("room_id parse u64: number too large to fit in target type"));
    value = value * 10 + d;
  }
  return value;
}

namespace {

FrameBytes push_frame(const char* payload_type, std::vector<std::uint8_t> payload, std::int64_t log_id = 0) {
  sc::WebcastPushFrame frame;
  frame.log_id = log_id;
  frame.payload_encoding = "pb";
  frame.payload_type = payload_type;
  frame.payload = std::move(payload);
  return sc::encode_to_vec(frame);
}

}  // namespace

LiveResult<FrameBytes> build_heartbeat(std::string_view room_id) {
  auto id = parse_room_id(room_id);
  if (!id) return std::unexpected(id.error());
  return push_frame("hb", sc::encode_to_vec(sc::HeartbeatMessage{.room_id = *id}));
}

LiveResult<FrameBytes> build_enter_room(std::string_view room_id) {
  auto id = parse_room_id(room_id);
  if (!id) return std::unexpected(id.error());
  sc::WebcastImEnterRoomMessage enter;
  enter.room_id = *id;
  enter.number_4 = 12;
  enter.role = "audience";
  enter.text_9 = "0";
  return push_frame("im_enter_room", sc::encode_to_vec(enter));
}

// The cast keeps the bit pattern, so a log_id above INT64_MAX goes into the frame as a negative
// number.
FrameBytes build_ack(std::uint64_t log_id, std::span<const std::uint8_t> internal_ext) {
  return push_frame("ack", std::vector<std::uint8_t>(internal_ext.begin(), internal_ext.end()),
                    static_cast<std::int64_t>(log_id));
}

namespace {

// The general road: zlib, member after member, growing the output up to
// `limit`.
LiveResult<std::vector<std::uint8_t>> inflate_with_zlib(std::span<const std::uint8_t> data, std::size_t limit) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // wrapper.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::unexpected(TikTokLiveError::decode("gzip: out of memory"));
  std::vector<std::uint8_t> out;
  // A first guess that the loop doubles when full: 1000 input bytes start with 4096, 2000 with
  // 8000, and neither goes past `limit`.
  out.resize(std::min<std::size_t>(limit, std::max<std::size_t>(data.size() * 4, 4096)));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  std::size_t produced = 0;
  std::string failure;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= limit) {
        failure = "gzip: inflated size exceeds " + std::to_string(limit) + " bytes";
        break;
      }
      out.resize(std::min(limit, out.size() * 2));
    }
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(out.size() - produced);
    int rc = inflate(&zs, Z_NO_FLUSH);
    produced = out.size() - zs.avail_out;
    if (rc == Z_STREAM_END) {
      // A further gzip member may follow (RFC 1952 allows several).
      if (zs.avail_in > 0) {
        // The reset leaves next_in and avail_in alone, so decoding goes on at the next member and
        // its output lands after `produced`.
        if (inflateReset(&zs) != Z_OK) {
          failure = "gzip: invalid gzip header";
          break;
        }
        continue;
      }
      break;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) continue;  // needs more room
    // Room was left but nothing moved, so the input ended before the stream did.
    if (rc == Z_BUF_ERROR) {
      failure = "gzip: unexpected end of file";
      break;
    }
    failure = std::string("gzip: ") + (zs.msg != nullptr ? zs.msg : "corrupt deflate stream");
    break;
  }
  // Failures leave the loop by break, not return, so that zlib's state is released here for them
  // too.
  inflateEnd(&zs);
  if (!failure.empty()) return std::unexpected(TikTokLiveError::decode(std::move(failure)));
  out.resize(produced);
  return out;
}

struct Decompressor {
  // Null when the allocation fails; decompress_if_gzipped then uses zlib.
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~Decompressor() { libdeflate_free_decompressor(d); }
};

}  // namespace

LiveResult<std::vector<std::uint8_t>> decompress_if_gzipped(std::span<const std::uint8_t> data, std::size_t limit) {
  if (data.size() < 2 || data[0] != 0x1F || data[1] != 0x8B) return std::vector<std::uint8_t>(data.begin(), data.end());

  // The usual case, one member whose trailer states its size: one pass with
  // libdeflate into a buffer of exactly that size. Anything else (several
  // members, a size that does not match) takes the general road.
  if (data.size() >= 18) {
    // A gzip member ends with its uncompressed size modulo 2^32, low byte first: 00 10 00 00 reads
    // as 4096.
    const std::uint8_t* t = data.data() + data.size() - 4;
    const std::size_t stated = static_cast<std::size_t>(t[0]) | static_cast<std::size_t>(t[1]) << 8 |
                               static_cast<std::size_t>(t[2]) << 16 | static_cast<std::size_t>(t[3]) << 24;
    if (stated > limit)
      return std::unexpected(
          TikTokLiveError::decode("gzip: inflated size exceeds " + std::to_string(limit) + " bytes"));
    thread_local Decompressor decompressor;
    if (decompressor.d != nullptr) {
      std::vector<std::uint8_t> out(stated);
      std::size_t in_used = 0;
      std::size_t out_used = 0;
      libdeflate_result rc = libdeflate_gzip_decompress_ex(decompressor.d, data.data(), data.size(), out.data(),
                                                           out.size(), &in_used, &out_used);
      // With several members the trailer speaks for the last one alone, and libdeflate stops after
      // the first, so in_used falls short of the input. The partial result is then dropped and
      // zlib starts again from the first byte.
      if (rc == LIBDEFLATE_SUCCESS && in_used == data.size() && out_used == stated) return out;
    }
  }
  return inflate_with_zlib(data, limit);
}

}  // namespace harbex_live
