// Feeds arbitrary bytes to the push frame, the response and every service
// message decoder. A decode may fail but must never crash, leak or read out of
// bounds; a frame that decodes must encode and decode back to itself, and the
// in-place readers of the frame and the response must agree with the owning
// ones on success and on the error text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "harbex_live/schema/schema.h"

namespace sc = harbex_live::schema;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  if (auto frame = sc::decode<sc::WebcastPushFrame>(input)) {
    const auto encoded = sc::encode_to_vec(*frame);
    auto again = sc::decode<sc::WebcastPushFrame>(encoded);
    if (!again || !(*again == *frame)) std::abort();
  } else if (frame.error().to_string().empty()) {
    std::abort();
  }

  {
    auto owned = sc::decode<sc::WebcastPushFrame>(input);
    auto view = sc::decode<sc::WebcastPushFrameView>(input);
    if (owned.has_value() != view.has_value()) std::abort();
    if (!owned && owned.error().to_string() != view.error().to_string()) std::abort();
    if (owned && (owned->log_id != view->log_id || owned->payload_type != view->payload_type ||
                  !std::ranges::equal(owned->payload, view->payload)))
      std::abort();
  }
  {
    auto owned = sc::decode<sc::WebcastResponse>(input);
    auto view = sc::decode<sc::WebcastResponseView>(input);
    if (owned.has_value() != view.has_value()) std::abort();
    if (!owned && owned.error().to_string() != view.error().to_string()) std::abort();
    if (owned) {
      if (owned->messages.size() != view->messages.size() || owned->internal_ext != view->internal_ext) std::abort();
      for (std::size_t i = 0; i < owned->messages.size(); ++i)
        if (owned->messages[i].type != view->messages[i].type ||
            !std::ranges::equal(owned->messages[i].payload, view->messages[i].payload))
          std::abort();
    }
  }

  if (auto response = sc::decode<sc::WebcastResponse>(input)) {
    for (const auto& m : response->messages) {
      if (auto kind = sc::message_kind(m.type)) (void)sc::decode_message(*kind, m.payload);
    }
  }

  for (std::size_t i = 0; i < sc::kMessageKindCount; ++i) {
    auto decoded = sc::decode_message(static_cast<sc::MessageKind>(i), input);
    if (!decoded && decoded.error().description.empty()) std::abort();
  }
  return 0;
}
