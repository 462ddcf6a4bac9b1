// The reading rules, walked over small hand-built byte strings: every failure
// text with its context pairs, and what a successful read keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "harbex_live/schema/schema.h"
#include "tests/schema/wire_builder.h"

namespace sc = harbex_live::schema;
using namespace schema_test;

namespace {

using Reader = std::function<std::string(std::span<const std::uint8_t>)>;

// Decodes as T; gives the error text, or what `show` makes of the record.
template <class T>
Reader as(std::function<std::string(const T&)> show) {
  // The record type ends here: what comes back is a plain Reader, so one table can mix rows that
  // read WebcastChatMessage with rows that read WebcastResponse. The lambda holds its own copy of
  // `show` because the Reader outlives this call.
  return [show](std::span<const std::uint8_t> in) -> std::string {
    auto r = sc::decode<T>(in);
    // A failed read returns before `show` runs, so a `show` function may count on a decoded
    // record. Failure text and shown text share one return type, which lets a single `want` column
    // cover both.
    if (!r) return r.error().to_string();
    return show(*r);
  };
}
// For rows that expect a failure, or for which it is enough that the read succeeds; the decoded
// record is dropped.
template <class T>
Reader as() {
  return as<T>([](const T&) { return std::string("ok"); });
}

template <class N>
std::string join(const std::vector<N>& v) {
  std::string out;
  // std::to_string never gives empty text, so `out` is empty only before the first number, and
  // that number alone goes in without a comma: {9, 300} gives "9,300" and an empty list gives "".
  for (const auto& n : v) out += (out.empty() ? "" : ",") + std::to_string(n);
  return out;
}

// Rows append the holders, innermost first, and then the cause, so an expected failure is the
// complete to_string() text and not a fragment of it.
const std::string kErr = "failed to decode Protobuf message: ";

// A chat message whose `user` starts a chain of `depth` user records, each
// the single `top_fans` entry of the one above; `innermost` goes into the last.
std::string user_chain(int depth, const std::string& innermost) {
  std::string body = innermost;
  // The loop runs one time fewer than `depth`, because the closing len(2, ...) supplies the first
  // user: depth 3 gives len(2, len(45, len(45, innermost))). It works from the inside out since
  // each length prefix needs its finished body.
  for (int i = 1; i < depth; ++i) body = len(45, body);
  return len(2, body);
}

TEST(SchemaReadingRules, Table) {
  // Fixes the record type once, so the rows can pass lambdas that take const auto&.
  const auto chat = [](std::function<std::string(const sc::WebcastChatMessage&)> show) {
    return as<sc::WebcastChatMessage>(std::move(show));
  };
  const Reader chat_ok = as<sc::WebcastChatMessage>();
  const Reader response_ok = as<sc::WebcastResponse>();
  // Nine bytes carry seven payload bits each, 63 in all, and the last byte adds the 64th. All 64
  // bits are set, which is -1 as int64 and still -1 once an int32 field keeps the low 32. A last
  // byte of 2 would need a 65th bit, hence the "10th byte above 1" row.
  const std::string ten_byte_minus_one = "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01";

  // Where a bad key follows len(3, "hi"), the row shows that the whole read fails and the comment
  // already read is not handed back. 1ull << 35 is 34359738368, which is how that number gets into
  // its expected text.
  const struct {
    const char* name;
    // The bytes may include zeros, as the value in num(4, 0) does, so the input is a sized string
    // and not a char pointer.
    std::string input;
    Reader run;
    // The bare word "recursion" is a marker and not a literal result: for it the loop below checks
    // only how the text ends, as the full text would name about a hundred holders.
    std::string want;
  } cases[] = {
      // ---- keys and varints ----
      {"empty input", "", chat_ok, "ok"},
      {"varint cut off", num(11, 1) + "\x80", chat_ok, kErr + "invalid varint"},
      {"value varint cut off", key(11, 0) + "\xff\xff", chat_ok,
       kErr + "WebcastChatMessage.input_type: invalid varint"},
      {"varint of 11 bytes", key(22, 0) + std::string(10, '\xff') + "\x01", chat_ok,
       kErr + "WebcastChatMessage.screen_time: invalid varint"},
      {"10th byte above 1", key(22, 0) + std::string(9, '\xff') + "\x02", chat_ok,
       kErr + "WebcastChatMessage.screen_time: invalid varint"},
      {"10th byte 1", key(22, 0) + ten_byte_minus_one,
       chat([](const auto& m) { return std::to_string(m.screen_time); }), "-1"},
      {"key above 32 bits after valid fields", len(3, "hi") + varint(1ull << 35), chat_ok,
       kErr + "invalid key value: 34359738368"},
      {"wire type 6", len(3, "hi") + key(30, 6), chat_ok, kErr + "invalid wire type value: 6"},
      {"wire type 7", len(3, "hi") + key(30, 7), chat_ok, kErr + "invalid wire type value: 7"},
      {"tag 0", len(3, "hi") + key(0, 0) + "\x01", chat_ok, kErr + "invalid tag value: 0"},
      {"bad key inside a nested record", len(2, key(0, 2)), chat_ok,
       kErr + "WebcastChatMessage.user: invalid tag value: 0"},

      // ---- skipping unlisted tags ----
      {"unlisted tags of every kind",
       num(8, 5) + fixed64(19) + len(99, "xx") + fixed32(1000) + key(50, 3) + num(1, 1) + len(2, "a") + key(7, 3) +
           key(7, 4) + key(50, 4) + len(3, "c"),
       chat([](const auto& m) { return m.comment; }), "c"},
      {"64-bit field cut off", key(19, 1) + "\x01\x02\x03", chat_ok, kErr + "buffer underflow"},
      {"32-bit field cut off", key(19, 5) + "\x01", chat_ok, kErr + "buffer underflow"},
      {"unlisted length beyond input", key(8, 2) + varint(5) + "ab", chat_ok, kErr + "buffer underflow"},
      {"end group of another tag", key(50, 3) + num(1, 1) + key(51, 4), chat_ok, kErr + "unexpected end group tag"},
      {"end group standing alone", key(50, 4), chat_ok, kErr + "unexpected end group tag"},
      {"group never closed", key(50, 3) + num(1, 1), chat_ok, kErr + "invalid varint"},
      {"skip failure in a record names only the holders", len(2, key(1000, 4)), chat_ok,
       kErr + "WebcastChatMessage.user: unexpected end group tag"},

      // ---- wire types of listed fields ----
      {"text sent as varint", num(3, 1), chat_ok,
       kErr + "WebcastChatMessage.comment: invalid wire type: Varint (expected LengthDelimited)"},
      {"number sent length-delimited", len(11, ""), chat_ok,
       kErr + "WebcastChatMessage.input_type: invalid wire type: LengthDelimited (expected Varint)"},
      {"bool sent as 64-bit", fixed64(4), chat_ok,
       kErr + "WebcastChatMessage.visible_to_sender: invalid wire type: SixtyFourBit (expected Varint)"},
      {"record sent as 32-bit", fixed32(2), chat_ok,
       kErr + "WebcastChatMessage.user: invalid wire type: ThirtyTwoBit (expected LengthDelimited)"},
      {"record sent as start group", key(5, 3) + key(5, 4), chat_ok,
       kErr + "WebcastChatMessage.background: invalid wire type: StartGroup (expected LengthDelimited)"},
      {"list of records sent as end group", key(13, 4), chat_ok,
       kErr + "WebcastChatMessage.emotes: invalid wire type: EndGroup (expected LengthDelimited)"},
      {"packed numbers sent as 32-bit", fixed32(20), chat_ok,
       kErr + "WebcastChatMessage.comment_tag: invalid wire type: ThirtyTwoBit (expected Varint)"},

      // ---- scalars ----
      {"last value wins", len(3, "a") + num(11, 4) + len(3, "b") + num(11, 5),
       chat([](const auto& m) { return m.comment + std::to_string(m.input_type); }), "b5"},
      {"int32 keeps the low 32 bits", num(11, (1ull << 32) + 5) + num(16, 0x80000000ull),
       chat([](const auto& m) { return std::to_string(m.input_type) + " " + std::to_string(m.quick_chat_scene); }),
       "5 -2147483648"},
      {"int32 from a negative ten-byte varint", key(11, 0) + ten_byte_minus_one,
       chat([](const auto& m) { return std::to_string(m.input_type); }), "-1"},
      {"int64 keeps all 64 bits", num(22, (1ull << 40) + 1),
       chat([](const auto& m) { return std::to_string(m.screen_time); }), "1099511627777"},
      {"bool any non-zero is true", num(4, 2), chat([](const auto& m) { return std::to_string(m.visible_to_sender); }),
       "1"},
      {"bool zero after non-zero is false", num(4, 1) + num(4, 0),
       chat([](const auto& m) { return std::to_string(m.visible_to_sender); }), "0"},
      {"text not UTF-8", len(3, "a\xc0\xafz"), chat_ok,
       kErr + "WebcastChatMessage.comment: invalid string value: data is not UTF-8 encoded"},
      {"text with a surrogate", len(3, "\xed\xa0\x80"), chat_ok,
       kErr + "WebcastChatMessage.comment: invalid string value: data is not UTF-8 encoded"},
      {"text UTF-8 kept", len(3, "h\xc3\xa9llo \xf0\x9f\x8e\x81"), chat([](const auto& m) { return m.comment; }),
       "h\xc3\xa9llo \xf0\x9f\x8e\x81"},
      {"text length beyond input", key(3, 2) + varint(10) + "abc", chat_ok,
       kErr + "WebcastChatMessage.comment: buffer underflow"},

      // ---- nested records ----
      {"record merged field by field",
       len(2, num(1, 7) + len(3, "a") + len(21, len(1, "u1"))) + len(2, len(3, "b") + len(21, len(1, "u2"))),
       chat([](const auto& m) {
         // Two `user` fields arrive. The first gives id 7, name "a" and one badge image; the
         // second gives name "b" and one more image. Merging keeps the 7, replaces the name and
         // appends to the list, so this shows "7b2"; replacing the record whole would lose the 7.
         return std::to_string(m.user->user_id) + m.user->nickname + std::to_string(m.user->badge_image_list.size());
       }),
       "7b2"},
      {"absent record stays absent", len(3, "x"),
       chat([](const auto& m) { return std::to_string(m.user.has_value()); }), "0"},
      {"empty record is present", len(2, ""), chat([](const auto& m) { return std::to_string(m.user.has_value()); }),
       "1"},
      {"field running past its record", len(2, key(3, 2) + varint(3)) + "abc", chat_ok,
       kErr + "WebcastChatMessage.user: delimited length exceeded"},
      {"record length beyond input", key(2, 2) + varint(50) + num(1, 1), chat_ok,
       kErr + "WebcastChatMessage.user: buffer underflow"},
      {"failure deep inside names every holder", len(2, len(9, num(2, 1))), chat_ok,
       kErr + "Image.uri: UserIdentity.avatar_thumb: WebcastChatMessage.user: "
              "invalid wire type: Varint (expected LengthDelimited)"},

      // ---- repeated numbers, packed and unpacked ----
      {"packed then single", len(20, varint(1) + varint(2)) + num(20, 3),
       chat([](const auto& m) { return join(m.comment_tag); }), "1,2,3"},
      {"single, packed, single", num(20, 9) + len(20, varint(300) + varint(0)) + num(20, (1ull << 32) + 4),
       chat([](const auto& m) { return join(m.comment_tag); }), "9,300,0,4"},
      {"empty packed run", len(20, ""), chat([](const auto& m) { return std::to_string(m.comment_tag.size()); }), "0"},
      {"packed varint running past the run", len(20, "\x80") + "\x01", chat_ok,
       kErr + "WebcastChatMessage.comment_tag: delimited length exceeded"},
      {"packed varint cut off at the end", len(20, "\x80"), chat_ok,
       kErr + "WebcastChatMessage.comment_tag: invalid varint"},

      // ---- maps ----
      {"map ordered by key, later key replaces",
       len(7, len(1, "b") + len(2, "1")) + len(7, len(1, "a") + len(2, "2")) + len(7, len(1, "b") + len(2, "3")),
       as<sc::WebcastResponse>([](const auto& m) {
         std::string out;
         // The entries arrive as b=1, a=2, b=3. Iteration follows key order, so "a" comes out
         // first, and "b" shows the value that came last.
         for (const auto& [k, v] : m.route_params_map) out += k + "=" + v + ";";
         return out;
       }),
       "a=2;b=3;"},
      {"map entry without key or value, other tags skipped",
       len(7, len(2, "v")) + len(7, len(1, "k") + num(3, 1) + fixed32(4)) + len(7, ""),
       as<sc::WebcastResponse>([](const auto& m) {
         std::string out;
         // The brackets make empty keys and values visible. The three entries read as ""="v",
         // "k"="" and ""="", because a missing half counts as empty text; the last entry replaces
         // the first, which leaves [=][k=].
         for (const auto& [k, v] : m.route_params_map) out += "[" + k + "=" + v + "]";
         return out;
       }),
       "[=][k=]"},
      {"map key of wrong wire type", len(7, num(1, 1)), response_ok,
       kErr + "WebcastResponse.route_params_map: invalid wire type: Varint (expected LengthDelimited)"},
      {"map value not UTF-8", len(7, len(1, "k") + len(2, "\xff")), response_ok,
       kErr + "WebcastResponse.route_params_map: invalid string value: data is not UTF-8 encoded"},
      {"map entry running past its length", len(7, key(1, 2) + varint(2)) + "ab", response_ok,
       kErr + "WebcastResponse.route_params_map: delimited length exceeded"},
      {"map record value fails inside", len(2, len(24, len(2, len(1, "k") + len(2, num(1, 1))))), chat_ok,
       kErr + "FansClubData.club_name: FansClubMember.prefer_data: UserIdentity.fans_club: "
              "WebcastChatMessage.user: invalid wire type: Varint (expected LengthDelimited)"},

      // ---- nesting budget ----
      {"records nested 100 deep", user_chain(100, len(3, "deep")), chat_ok, "ok"},
      {"one level more", user_chain(101, ""), chat_ok, "recursion"},
      {"scalar at budget 0", user_chain(100, num(1, 5) + len(3, "n")), chat_ok, "ok"},
      {"skip at budget 0", user_chain(100, num(2, 5)), chat_ok, "recursion"},
      {"empty group at budget 1", user_chain(99, len(45, "") + key(2, 3) + key(2, 4)), chat_ok, "ok"},
      {"group field at budget 1", user_chain(99, key(2, 3) + num(1, 1) + key(2, 4)), chat_ok, "recursion"},
  };
  for (const auto& c : cases) {
    std::string got = c.run(bytes(c.input));
    if (c.want == "recursion") {
      // BudgetContextNamesEveryLevel checks the holders that are left out here.
      EXPECT_TRUE(got.ends_with("recursion limit reached")) << c.name << ": " << got;
    } else {
      // EXPECT lets the remaining rows run after a mismatch, and the name tells which row it was.
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

// The chat message can hold 100 users in a chain; the 101st is refused on entry. Its failure then
// passes through 100 `top_fans` fields and the one `user` field, which makes 101 context pairs.
TEST(SchemaReadingRules, BudgetContextNamesEveryLevel) {
  auto r = sc::decode<sc::WebcastChatMessage>(bytes(user_chain(101, "")));
  // error() may be called only on a failed result, so a successful read has to stop the test here.
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().description, "recursion limit reached");
  // The size is asserted first because the checks below index up to 100.
  ASSERT_EQ(r.error().context.size(), 101u);
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_EQ(r.error().context[i], (std::pair<std::string_view, std::string_view>{"UserIdentity", "top_fans"}));
  }
  // Context runs from the innermost holder outwards, so the field of the top-level message comes
  // last.
  EXPECT_EQ(r.error().context[100], (std::pair<std::string_view, std::string_view>{"WebcastChatMessage", "user"}));

  // A map entry costs one level and a record value in it one more: the
  // FansClubData value of a prefer_data entry of a user at depth 97 sits at
  // depth 100 and still fits; one user deeper it does not.
  const std::string club = len(2, len(1, "k") + len(2, len(1, "c")));
  // Below user 97 the fans_club record is level 98, the map entry 99 and the value 100, which is
  // the last level allowed.
  auto fits = sc::decode<sc::WebcastChatMessage>(bytes(user_chain(97, len(24, club))));
  // The streamed text is evaluated only when the check fails, so error() is not called on a good
  // result.
  EXPECT_TRUE(fits) << fits.error().to_string();
  auto too_deep = sc::decode<sc::WebcastChatMessage>(bytes(user_chain(98, len(24, club))));
  ASSERT_FALSE(too_deep);
  EXPECT_EQ(too_deep.error().description, "recursion limit reached");
  // The refused value was never entered, so the innermost pair is the map field that holds it. The
  // map entry uses up a level but adds no pair of its own.
  EXPECT_EQ(too_deep.error().context.front(),
            (std::pair<std::string_view, std::string_view>{"FansClubMember", "prefer_data"}));
}

}  // namespace
