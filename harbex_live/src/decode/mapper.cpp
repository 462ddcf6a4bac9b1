/*
 * Turns a method name and its payload bytes into one or two events appended to the caller's
 * vector. The name is looked up first, the payload is decoded for the kind found, and a visit of
 * the decoded variant lets the message's static type choose the branch. A failed lookup or decode
 * ends early with the raw input kept as Unknown. No state is held between calls, and entries
 * already in the vector stay in place.
 */
#include "harbex_live/src/decode/mapper.h"

#include <string>
#include <type_traits>

#include "harbex_live/src/diag.h"

namespace harbex_live {

namespace {

namespace sc = schema;
using E = TikTokLiveEvent;

// The event kind of a message type that gives one event.
template <class M>
struct SingleEvent;
// The primary template has no definition, so a message type that has neither a branch in the
// visitor nor a place in the plain list stops the build.
#define HARBEX_LIVE_SINGLE(kind, type) \
  template <>                          \
  struct SingleEvent<sc::type> {       \
    using Type = E::kind;              \
  };
HARBEX_LIVE_PLAIN_EVENTS(HARBEX_LIVE_SINGLE)
#undef HARBEX_LIVE_SINGLE

void push_unknown(std::string_view method, std::span<const std::uint8_t> payload, std::vector<E>& out) {
  // Name and bytes are copied because both parameters are only views, while the event may outlive
  // the buffer behind them.
  out.emplace_back(E::Unknown{std::string(method), std::vector<std::uint8_t>(payload.begin(), payload.end())});
}

}  // namespace

void decode_message_into(std::string_view method, std::span<const std::uint8_t> payload, std::vector<E>& out) {
  diag(DiagLevel::Trace,
       [&] { return "decoding " + std::string(method) + " (" + std::to_string(payload.size()) + " bytes)"; });
  std::optional<sc::MessageKind> kind = sc::message_kind(method);
  if (!kind) {
    diag(DiagLevel::Trace, [&] { return "unknown message type: " + std::string(method); });
    push_unknown(method, payload, out);
    return;
  }
  sc::DecodeResult<sc::AnyMessage> decoded = sc::decode_message(*kind, payload);
  if (!decoded) {
    diag(DiagLevel::Warn,
         [&] { return "failed to decode " + std::string(method) + ": " + decoded.error().to_string(); });
    push_unknown(method, payload, out);
    return;
  }
  std::visit(
      [&out](auto&& message) {
        using M = std::remove_cvref_t<decltype(message)>;
        if constexpr (std::is_same_v<M, sc::WebcastMemberMessage>) {
          bool joined = message.action == 1;
          if (joined) {
            // The first event takes a copy and the last one takes the message by move. Swapping
            // the two would fill Member from a moved-from message.
            out.emplace_back(E::Member{message});
            out.emplace_back(E::Join{std::forward<decltype(message)>(message)});
          } else {
            out.emplace_back(E::Member{std::forward<decltype(message)>(message)});
          }
        } else if constexpr (std::is_same_v<M, sc::WebcastSocialMessage>) {
          // As an unsigned value, a negative action becomes huge and misses both ranges: -1 turns
          // into 2^64 - 1 and yields Social alone.
          auto action = static_cast<std::uint64_t>(message.action);
          if (action == 1) {
            out.emplace_back(E::Social{message});
            out.emplace_back(E::Follow{std::forward<decltype(message)>(message)});
          } else if (action >= 2 && action <= 5) {
            out.emplace_back(E::Social{message});
            out.emplace_back(E::Share{std::forward<decltype(message)>(message)});
          } else {
            out.emplace_back(E::Social{std::forward<decltype(message)>(message)});
          }
        } else if constexpr (std::is_same_v<M, sc::WebcastControlMessage>) {
          if (message.action == 3) {
            out.emplace_back(E::Control{message});
            out.emplace_back(E::LiveEnded{std::forward<decltype(message)>(message)});
          } else {
            out.emplace_back(E::Control{std::forward<decltype(message)>(message)});
          }
        } else {
          out.emplace_back(typename SingleEvent<M>::Type{std::forward<decltype(message)>(message)});
        }
      },
      std::move(*decoded));
}

std::vector<E> decode_message(std::string_view method, std::span<const std::uint8_t> payload) {
  std::vector<E> out;
  // Two is the most one message can append, so a derived event never forces a reallocation.
  out.reserve(2);
  decode_message_into(method, payload, out);
  return out;
}

}  // namespace harbex_live
