#pragma once
// The frames the client sends (heartbeat, room entry, acknowledgement) and
// the gzip unwrapping of received payloads. Pure functions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "harbex_live/src/errors.h"

namespace harbex_live {

using FrameBytes = std::vector<std::uint8_t>;

// The most one gzip payload may inflate to; past it the payload fails to
// decode like a corrupt one.
inline constexpr std::size_t kMaxInflatedSize = std::size_t{32} * 1024 * 1024;

LiveResult<FrameBytes> build_heartbeat(std::string_view room_id);
LiveResult<FrameBytes> build_enter_room(std::string_view room_id);
FrameBytes build_ack(std::uint64_t log_id, std::span<const std::uint8_t> internal_ext);

// The payload itself, or its gzip-decoded content when it begins 1F 8B.
LiveResult<std::vector<std::uint8_t>> decompress_if_gzipped(std::span<const std::uint8_t> data,
                                                            std::size_t limit = kMaxInflatedSize);

// The room id as an unsigned 64-bit number ("room_id parse u64: ..." when it
// is no decimal number of that size; one leading "+" accepted).
LiveResult<std::uint64_t> parse_room_id(std::string_view room_id);

}  // namespace harbex_live
