// Feeds arbitrary bytes to the push frame, the response and every service
// message decoder. A decode may fail but must never crash, leak or read out of
// bounds; a frame that decodes must encode and decode back to itself.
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
