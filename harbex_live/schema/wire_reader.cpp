/*
 * Does the parts of Protobuf reading that the inline readers hand over: varints longer than one
 * byte, refused keys, skipped fields, UTF-8 checks and the recording of errors. All reading moves
 * the one cursor held by Reader. A failure stores its text through the shared error pointer and
 * returns false, which callers pass straight up, adding context on the way. The cursor may then
 * stand in the middle of a field, so reading cannot resume after a failure.
 */
#include "harbex_live/schema/wire_reader.h"

#include <cstring>
#include <string>

namespace harbex_live::schema::wire {
namespace {

const char* wire_type_name(WireType wt) {
  switch (wt) {
    case WireType::Varint:
      return "Varint";
    case WireType::SixtyFourBit:
      return "SixtyFourBit";
    case WireType::LengthDelimited:
      return "LengthDelimited";
    case WireType::StartGroup:
      return "StartGroup";
    case WireType::EndGroup:
      return "EndGroup";
    case WireType::ThirtyTwoBit:
      return "ThirtyTwoBit";
  }
  return "?";
}

}  // namespace

// Emptying the context starts a new error, so this must run before any holder calls context(), or
// the holder's pair is lost.
bool Reader::fail(const char* description) {
  error->description = description;
  error->context.clear();
  return false;
}

bool Reader::fail_wire_type(WireType actual, WireType expected) {
  error->description =
      std::string("invalid wire type: ") + wire_type_name(actual) + " (expected " + wire_type_name(expected) + ")";
  error->context.clear();
  return false;
}

bool Reader::context(std::string_view type, std::string_view field) {
  error->context.emplace_back(type, field);
  return false;
}

// A varint is at most 10 bytes, and its 10th byte may only hold the top bit
// of a 64-bit value (0 or 1). Running into the end of the input is malformed.
bool read_varint_slow(Reader& r, std::uint64_t& value) {
  std::uint64_t v = 0;
  for (int i = 0; i < 10; ++i) {
    if (r.p == r.end) return r.fail("invalid varint");
    const std::uint8_t byte = *r.p++;
    // Groups of seven bits arrive lowest first: AC 02 gives 44, then 2 << 7 = 256, together 300.
    v |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if (byte < 0x80) {
      if (i == 9 && byte > 1) return r.fail("invalid varint");
      value = v;
      return true;
    }
  }
  return r.fail("invalid varint");
}

// Runs after the combined check in read_key refuses a key, and repeats its tests singly to pick
// the message. Order matters: key 7 has tag 0 too, but is reported as wire type 7.
bool read_key_slow(Reader& r, std::uint64_t key, std::uint32_t& tag, WireType& wire_type) {
  if (key > 0xFFFFFFFFu) {
    r.error->description = "invalid key value: " + std::to_string(key);
    r.error->context.clear();
    return false;
  }
  const unsigned wt = static_cast<unsigned>(key & 7);
  if (wt > 5) {
    r.error->description = "invalid wire type value: " + std::to_string(wt);
    r.error->context.clear();
    return false;
  }
  if ((key >> 3) == 0) return r.fail("invalid tag value: 0");
  tag = static_cast<std::uint32_t>(key >> 3);
  wire_type = static_cast<WireType>(wt);
  return true;
}

// Passes over a field no table lists. Costs the holder's budget: at budget 0
// nothing can be skipped, and each field inside a group is one level deeper.
bool skip_field(Reader& r, WireType wire_type, std::uint32_t tag, int budget) {
  if (budget == 0) return r.fail("recursion limit reached");
  std::uint64_t length = 0;
  switch (wire_type) {
    case WireType::Varint: {
      std::uint64_t ignored;
      return read_varint(r, ignored);
    }
    case WireType::SixtyFourBit:
      length = 8;
      break;
    case WireType::ThirtyTwoBit:
      length = 4;
      break;
    case WireType::LengthDelimited:
      if (!read_varint(r, length)) return false;
      break;
    case WireType::StartGroup:
      for (;;) {
        std::uint32_t inner_tag;
        WireType inner_wt;
        // An unclosed group ends here, because reading a key at the end of the input fails.
        if (!read_key(r, inner_tag, inner_wt)) return false;
        if (inner_wt == WireType::EndGroup) {
          if (inner_tag != tag) return r.fail("unexpected end group tag");
          return true;
        }
        if (!skip_field(r, inner_wt, inner_tag, budget - 1)) return false;
      }
    case WireType::EndGroup:
      return r.fail("unexpected end group tag");
  }
  // Comparing before the cursor moves keeps a huge declared length from pushing it past the end.
  if (length > r.remaining()) return r.fail("buffer underflow");
  r.p += length;
  return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(const std::uint8_t* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time.
    if (n - i >= 8) {
      std::uint64_t chunk;
      // Copying avoids an unaligned read; a chunk with any high bit set goes to the bytewise path
      // below.
      std::memcpy(&chunk, s + i, 8);
      if ((chunk & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // These narrowed ranges refuse what the lead byte alone cannot: E0 9F BF would be an
      // overlong U+07FF, and ED A0 80 the surrogate U+D800.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Must precede the reads of later bytes, since a sequence may be cut off at the end.
    if (n - i < len) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace harbex_live::schema::wire
