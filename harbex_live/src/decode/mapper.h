#pragma once
// Turns one message of a pushed batch (method name and payload) into its live
// events: one event of the message's kind, a second derived one for a
// follow, share, join or end of the live, or Unknown. Never fails.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "harbex_live/src/decode/events.h"

namespace harbex_live {

// Appends the events of one message to `out`, in delivery order.
void decode_message_into(std::string_view method, std::span<const std::uint8_t> payload,
                         std::vector<TikTokLiveEvent>& out);

// The events of one message (one or two), in delivery order.
std::vector<TikTokLiveEvent> decode_message(std::string_view method, std::span<const std::uint8_t> payload);

}  // namespace harbex_live
