// What particular records of the schema keep: which tags they skip, the width
// of their numbers, nested trees, link-mic maps, undecoded blobs, and the
// contexts of failures deep inside.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harbex_live/schema/record_by_name.h"
#include "harbex_live/schema/schema.h"
#include "tests/schema/wire_builder.h"

namespace sc = harbex_live::schema;
using namespace schema_test;
using Context = std::vector<std::pair<std::string_view, std::string_view>>;

namespace {

// Both ends are included: range(17, 20) gives 17, 18, 19, 20. The skip lists rely on this, since a
// neighbour of a run is often listed as a tag that is read.
std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> out;
  for (auto t = from; t <= to; ++t) out.push_back(t);
  return out;
}

// Joins single tags and runs into one list in the order written. The left side is taken by value,
// so it can be extended and returned without touching the caller's list.
std::vector<std::uint32_t> operator+(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A tag a record skips takes any wire type; a tag it lists refuses at least
// one of varint, length-delimited and 32-bit.
bool skips(const std::string& type, std::uint32_t tag) {
  // One wire type would not be enough. Text and nested records refuse the varint, plain numbers
  // refuse the length-delimited form, and a list of numbers takes both of those and refuses only
  // the 32-bit one. The empty payload keeps a nested record from failing over its content instead
  // of its wire type.
  for (const std::string& field : {num(tag, 1), len(tag, ""), fixed32(tag)}) {
    auto r = sc::decode_record_by_name(type, bytes(field));
    // An empty `r` means there was no decode result for that type name, and it counts as not
    // skipped. Since every row below lists at least one skipped tag, a mistyped record name fails
    // its row instead of passing on the `read` tags alone.
    if (!r || !*r) return false;
  }
  return true;
}

// Pins, record by record, which tags are passed over and which are decoded. Giving a record a
// field for a skipped tag means moving that tag from `skipped` to `read` here.
TEST(SchemaRecords, SkipLists) {
  const struct {
    std::string type;
    std::vector<std::uint32_t> skipped;
    // Chiefly tags next to the skipped runs, so that a run off by one shows up: GiftPanelBanner
    // skips 4 and must still read 3 and 5.
    std::vector<std::uint32_t> read;
  } cases[] = {
      {"UserIdentity",
       std::vector<std::uint32_t>{2, 4, 6, 7, 8, 13, 14, 20, 48, 50, 51, 54, 55, 56, 58, 59} + range(68, 1001) +
           std::vector<std::uint32_t>{1011, 1014, 1015, 1022, 1025, 1026, 1032, 1041, 1042, 1045} + range(1049, 1089) +
           std::vector<std::uint32_t>{1092, 5000},
       {1, 45, 67, 1002, 1091}},
      {"GiftDetails",
       std::vector<std::uint32_t>{3, 6, 8, 9, 22, 23, 55, 100} + range(17, 20) + range(25, 46),
       {1, 2, 4, 5, 47, 54}},
      {"SponsorshipInfo", range(7, 20), {6, 21}},
      {"GiftPanelBanner", {4}, {3, 5}},
      {"InteractiveGiftInfo", {3}, {2, 4}},
      {"CommonMessageData", {18, 19, 20, 27}, {17, 21, 26}},
      {"TextPiece", {3, 10, 23}, {1, 2, 11, 21, 22, 24}},
      {"BadgeStruct", std::vector<std::uint32_t>{8, 9} + range(13, 19), {7, 10, 12, 20, 24}},
      {"CombineBadge", std::vector<std::uint32_t>{5} + range(7, 10), {4, 6, 11, 18}},
      {"PayGrade", {19, 24, 27, 1000, 1002}, {18, 20, 23, 25, 26, 1001}},
      {"FansClubInfo", {1, 4}, {2, 3, 5, 6}},
      {"SubscribeInfo", {1, 3, 4, 6}, {2, 5}},
      {"AnchorLevel", range(5, 11), {4, 12, 13}},
      {"Author", range(3, 5), {1, 2, 6}},
      {"UserHonor", {5, 7, 8, 10, 24}, {4, 6, 9, 25}},
      {"LinkerListUser", std::vector<std::uint32_t>{2} + range(4, 37) + range(39, 45), {1, 3, 38, 46}},
      {"WebcastControlExtra", std::vector<std::uint32_t>{1} + range(3, 7), {2, 8}},
      {"WebcastChatMessage", {8, 19, 26}, {7, 9, 18, 20, 25}},
      {"WebcastLikeMessage", {8, 10}, {7, 9, 11, 12}},
      {"WebcastLinkLayerMessage", range(8, 117) + range(119, 199), {7, 118, 200}},
      {"WebcastLinkMicMethod",
       std::vector<std::uint32_t>{3, 4, 6, 7, 39} + range(9, 20) + range(22, 25) + range(27, 36),
       {2, 5, 8, 21, 26, 37, 38, 40}},
      {"WebcastRoomPinMessage", range(3, 29), {2, 30, 31}},
      {"WebcastGoalUpdateMessage", {8}, {7, 9}},
      {"WebcastRankUpdateMessage", {4}, {3, 5}},
      {"WebcastBottomMessage", {4}, {3, 5}},
      {"WebcastBarrageMessage", std::vector<std::uint32_t>{4, 5, 7, 8} + range(11, 21), {3, 6, 9, 10, 22, 23}},
      {"WebcastSubPinEventMessage", {3}, {2, 4}},
      {"WebcastAlertBoxAuditResultMessage", {3, 4}, {2, 5}},
  };
  for (const auto& c : cases) {
    // Both loops go on after a mismatch, so one run reports each wrong tag together with its
    // record.
    for (auto tag : c.skipped) EXPECT_TRUE(skips(c.type, tag)) << c.type << " reads tag " << tag;
    for (auto tag : c.read) EXPECT_FALSE(skips(c.type, tag)) << c.type << " skips tag " << tag;
  }

  // Skipped tags between listed ones change nothing.
  const std::string user = num(1, 42) + len(3, "nick") + num(1091, 1) + len(46, "sec");
  // The same listed fields as in `user`, with unlisted ones of varint, length-delimited, 32-bit
  // and group form put before and between them. The group under tag 68 contains num(1, 1), and tag
  // 1 is also user_id: unless the group is skipped as a whole, its content would turn the 42 into
  // 1.
  const std::string noisy = num(2, 9) + num(1, 42) + len(1001, "x") + len(3, "nick") + fixed32(1092) + num(1091, 1) +
                            key(68, 3) + num(1, 1) + key(68, 4) + len(46, "sec");
  auto a = sc::decode<sc::WebcastChatMessage>(bytes(len(2, user)));
  auto b = sc::decode<sc::WebcastChatMessage>(bytes(len(2, noisy)));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  // Equality alone would also hold if both reads had lost the same field, so the values themselves
  // are checked too.
  EXPECT_EQ(b->user->user_id, 42);
  EXPECT_TRUE(b->user->is_anchor_marked);
  EXPECT_EQ(b->user->sec_uid, "sec");
}

// Feeds numbers wider than 32 bits, or negative ones, to fields of both widths. A field whose
// declared width changes gives a different number here.
TEST(SchemaRecords, NumberWidths) {
  // A 64-bit field shows this as 4294967297 and a 32-bit field as 1, so each expected text tells
  // the width of its field.
  const std::uint64_t big = (1ull << 32) + 1;  // low 32 bits: 1
  // Sign-extended to 64 bits, so the top bit is set and the varint takes the full ten bytes. An
  // int32 field gets -7 back from the low 32 bits.
  const std::uint64_t negative = static_cast<std::uint64_t>(-7);
  const struct {
    const char* name;
    std::string input;
    // Readers go straight into the decoded record without checking the result, so a row's input
    // has to decode and has to contain the nested records its reader visits.
    std::function<std::string(const std::string&)> read;
    std::string want;
  } cases[] = {
      {"gift group_id 64 bits, repeat_count 32", num(11, big) + num(5, big),
       [](const std::string& in) {
         auto m = sc::decode<sc::WebcastGiftMessage>(bytes(in));
         return std::to_string(m->group_id) + " " + std::to_string(m->repeat_count);
       },
       "4294967297 1"},
      {"member action 32 bits", num(10, big),
       [](const std::string& in) { return std::to_string(sc::decode<sc::WebcastMemberMessage>(bytes(in))->action); },
       "1"},
      {"social action 64 bits", num(4, big),
       [](const std::string& in) { return std::to_string(sc::decode<sc::WebcastSocialMessage>(bytes(in))->action); },
       "4294967297"},
      {"badge greyed_by_client 64 bits, display_type 32", len(7, num(6, big) + num(1, big)),
       [](const std::string& in) {
         auto m = sc::decode<sc::WebcastLiveIntroMessage>(bytes(in));
         // The same number went into both fields of one badge, so the two results differ by field
         // width alone.
         return std::to_string(m->badges[0].greyed_by_client) + " " + std::to_string(m->badges[0].display_type);
       },
       "4294967297 1"},
      {"levels: honor and fan club 32 bits, pay grade and anchor 64",
       len(2, len(23, num(6, big)) + len(24, len(1, num(2, big))) + len(67, num(6, big) + len(26, num(3, big))) +
                  len(42, num(1, big)) + len(25, num(2, big))),
       [](const std::string& in) {
         auto chat = sc::decode<sc::WebcastChatMessage>(bytes(in));
         // Refers into `chat`, which has to stay alive until the text is built. All six levels
         // were sent the same value: the first two come out as 1, and the other four keep
         // 4294967297.
         const auto& u = *chat->user;
         return std::to_string(u.user_honor->level) + " " + std::to_string(u.fans_club->data->level) + " " +
                std::to_string(u.pay_grade->level) + " " + std::to_string(u.pay_grade->grade_icon_list[0].level) + " " +
                std::to_string(u.anchor_level->level) + " " + std::to_string(u.border->level);
       },
       "1 1 4294967297 4294967297 4294967297 4294967297"},
      {"negative int32 from ten bytes", num(3, negative),
       [](const std::string& in) {
         auto m = sc::decode<sc::WebcastEnvelopeMessage>(bytes(in));
         // This second message is built here and does not come from the row's input, which carries
         // only the -7. It adds -3 and -4 for two more int32 fields.
         auto s = sc::decode<sc::WebcastSubNotifyMessage>(
             bytes(num(4, static_cast<std::uint64_t>(-3)) + num(10, static_cast<std::uint64_t>(-4))));
         return std::to_string(m->display) + " " + std::to_string(s->sub_month) + " " +
                std::to_string(s->upgrade_count);
       },
       "-7 -3 -4"},
      {"diamond_count signed", len(15, num(12, 0xFFFFFFFFull)),
       [](const std::string& in) {
         // 0xFFFFFFFF is sent as a five-byte varint without sign extension. Its 32 set bits read
         // as -1 in an int32; an unsigned or 64-bit field would give 4294967295.
         return std::to_string(sc::decode<sc::WebcastGiftMessage>(bytes(in))->gift_details->diamond_count);
       },
       "-1"},
      {"flags true for any non-zero", num(13, 2) + num(14, 0),
       [](const std::string& in) {
         auto m = sc::decode<sc::WebcastGoalUpdateMessage>(bytes(in));
         // std::to_string prints a bool as 1 or 0, so 2 for `pin` and 0 for `unpin` give "10".
         return std::to_string(m->pin) + std::to_string(m->unpin);
       },
       "10"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(c.input), c.want) << c.name;
}

TEST(SchemaRecords, TopFansTreeIsKeptAndCopiedDeeply) {
  // Encodes one `top_fans` entry: the nickname, followed by its own entries, which the caller
  // passes in already encoded.
  auto fan = [](const std::string& nick, const std::string& fans) { return len(45, len(3, nick) + fans); };
  // The tree is root with a and b; a holds a1 and a2, a2 holds a2x, and b holds b1.
  const std::string input =
      len(2, len(3, "root") + fan("a", fan("a1", "") + fan("a2", fan("a2x", ""))) + fan("b", fan("b1", "")));
  auto chat = sc::decode<sc::WebcastChatMessage>(bytes(input));
  ASSERT_TRUE(chat) << chat.error().to_string();
  const sc::UserIdentity& root = *chat->user;
  // The sizes are asserted before the indexing that depends on them.
  ASSERT_EQ(root.top_fans.size(), 2u);
  EXPECT_EQ(root.top_fans[0].nickname, "a");
  ASSERT_EQ(root.top_fans[0].top_fans.size(), 2u);
  EXPECT_EQ(root.top_fans[0].top_fans[1].top_fans[0].nickname, "a2x");
  EXPECT_EQ(root.top_fans[1].top_fans[0].nickname, "b1");

  sc::WebcastChatMessage copy = *chat;
  // Changes the copy at its deepest entry. If the two messages shared any part of the path down to
  // it, the original would show "changed" as well.
  copy.user->top_fans[0].top_fans[1].top_fans[0].nickname = "changed";
  copy.user->nickname = "other";
  EXPECT_EQ(chat->user->top_fans[0].top_fans[1].top_fans[0].nickname, "a2x");
  EXPECT_EQ(chat->user->nickname, "root");
  EXPECT_NE(copy, *chat);
}

TEST(SchemaRecords, LinkMicMapsAndLists) {
  // team_users three times; armies keys 5, 5, 7 with arbitrary well-formed
  // payloads; anchor_info without key, without value, and a key twice.
  const std::string army_noise = num(1, 3) + len(2, "zz") + fixed64(9) + key(4, 3) + num(1, 1) + key(4, 4);
  // Tag 14 is team_users, 9 is armies and 10 is anchor_info. In the two maps, tag 1 of an entry is
  // the key and tag 2 the value.
  const std::string input = len(14, "") + len(14, army_noise) + len(14, "") + len(9, num(1, 5) + len(2, army_noise)) +
                            len(9, num(1, 5)) + len(9, num(1, 7) + len(2, "")) +
                            len(10, len(2, len(1, len(3, "nokey")))) + len(10, num(1, 3)) +
                            len(10, num(1, 9) + len(2, len(1, num(1, 1) + len(3, "first")))) +
                            len(10, num(1, 9) + len(2, len(1, len(46, "second"))));
  auto battle = sc::decode<sc::WebcastLinkMicBattle>(bytes(input));
  ASSERT_TRUE(battle) << battle.error().to_string();
  EXPECT_EQ(battle->team_users.size(), 3u);
  // The middle entry carried army_noise and still equals a default record, so nothing of such a
  // payload is kept; the entry itself still counts.
  EXPECT_EQ(battle->team_users[1], sc::BattleUserArmies{});
  ASSERT_EQ(battle->armies.size(), 2u);
  EXPECT_TRUE(battle->armies.contains(5) && battle->armies.contains(7));
  ASSERT_EQ(battle->anchor_info.size(), 3u);
  // An entry without a key is stored under 0.
  EXPECT_EQ(battle->anchor_info.at(0).user->nickname, "nokey");
  // An entry without a value still creates its key, with a default record whose `user` is absent.
  EXPECT_FALSE(battle->anchor_info.at(3).user.has_value());
  // The second entry of key 9 replaces the first whole, without merging.
  const auto& nine = *battle->anchor_info.at(9).user;
  EXPECT_EQ(nine.sec_uid, "second");
  // Merging would have left "first" here and 1 as the id. Map values differ in this from a single
  // nested record, where a second occurrence merges, as envelope_info does further down.
  EXPECT_EQ(nine.nickname, "");
  EXPECT_EQ(nine.user_id, 0);

  // A BattleUserArmies payload that ends inside a field fails its holder.
  const std::string cut = key(14, 2) + varint(2) + key(2, 2) + varint(5);
  auto bad = sc::decode<sc::WebcastLinkMicArmies>(bytes(cut + "abcde"));
  ASSERT_FALSE(bad);
  // There is only one pair: the field inside the payload is not named.
  EXPECT_EQ(bad.error().context, (Context{{"WebcastLinkMicArmies", "team_armies"}}));
  EXPECT_EQ(bad.error().description, "delimited length exceeded");
}

// Covers fields kept as raw bytes, lists of numbers in packed and single form, and single records
// that arrive more than once.
TEST(SchemaRecords, BlobsAndRepeatedFields) {
  const std::string proto_like = num(1, 1) + len(2, "inner");
  // The last blob, a lone byte 1, would be a key with tag 0 and so could not be read as a record;
  // as a blob it is kept like any other.
  auto banner = sc::decode<sc::WebcastInRoomBannerMessage>(bytes(len(2, proto_like) + len(2, "") + len(2, "\x01")));
  ASSERT_TRUE(banner);
  ASSERT_EQ(banner->raw_data_entries.size(), 3u);
  // The blob holds the encoded bytes unchanged, although they would also parse as fields.
  EXPECT_EQ(std::string(banner->raw_data_entries[0].begin(), banner->raw_data_entries[0].end()), proto_like);
  EXPECT_TRUE(banner->raw_data_entries[1].empty());

  // A header under tag 1 of a binding-gift message is a blob, not a header.
  const std::string header = len(1, "WebcastGiftMessage") + num(2, 5);
  auto binding = sc::decode<sc::WebcastBindingGiftMessage>(bytes(len(1, header)));
  ASSERT_TRUE(binding);
  // In the other messages the header goes to `common`; here the same tag must leave it unset and
  // fill the blob.
  EXPECT_FALSE(binding->common.has_value());
  EXPECT_EQ(std::string(binding->gift_message_blob.begin(), binding->gift_message_blob.end()), header);

  // Packed and single forms of every list of numbers, in arrival order.
  auto del =
      sc::decode<sc::WebcastImDeleteMessage>(bytes(len(2, varint(1) + varint(2) + varint(3)) + num(3, 8) + num(2, 4)));
  ASSERT_TRUE(del);
  // A packed run of 1, 2, 3 and a later single 4 end up in one list, even though a field with
  // another tag arrived between them.
  EXPECT_EQ(del->delete_msg_ids_list, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(del->delete_user_ids_list, (std::vector<std::int64_t>{8}));
  auto gift = sc::decode<sc::WebcastGiftMessage>(bytes(len(14, len(1, varint(5) + varint(6)) + num(1, 7))));
  ASSERT_TRUE(gift);
  EXPECT_EQ(gift->priority->queue_sizes, (std::vector<std::int64_t>{5, 6, 7}));
  auto owner = sc::decode<sc::WebcastChatMessage>(
      bytes(len(2, len(33, len(1, varint(1) + varint(2) + varint(3)) + num(1, 4)) +
                       len(24, len(1, len(5, varint(1) + varint(2) + varint(3)) + num(5, 4) + num(5, 5))))));
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->user->own_room->room_ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
  // The numbers sit three records down: user, fans_club, then data. One packed run and two single
  // values still append in order.
  EXPECT_EQ(owner->user->fans_club->data->available_gift_ids, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));

  // Alternative-looking fields are separate: a piece keeps every value.
  auto text = sc::decode<sc::WebcastGiftMessage>(bytes(
      len(19, len(4, len(11, "s") + len(21, num(2, 1)) + len(22, num(1, 3)) + len(23, "zz") + len(24, len(1, "k"))))));
  ASSERT_TRUE(text);
  const auto& piece = text->tray_display_text->pieces.at(0);
  // A protobuf oneof would keep only the value that arrived last. Here string_value came first and
  // is still set after the user, gift and pattern values. The "zz" under tag 23, which TextPiece
  // skips, does no harm between them.
  EXPECT_EQ(piece.string_value, "s");
  EXPECT_TRUE(piece.user_value && piece.user_value->with_colon);
  EXPECT_EQ(piece.gift_value->gift_id, 3);
  EXPECT_EQ(piece.pattern_ref_value->key, "k");

  // A second envelope_info merges into the first.
  auto env = sc::decode<sc::WebcastEnvelopeMessage>(
      bytes(len(2, len(1, "id") + num(5, 10)) + len(2, num(5, 20) + len(4, "name"))));
  ASSERT_TRUE(env);
  // Only the first occurrence carried the id and only the second the name, so both must survive.
  // diamond_count came twice, 10 and then 20, and the later one wins.
  EXPECT_EQ(env->envelope_info->envelope_id, "id");
  EXPECT_EQ(env->envelope_info->diamond_count, 20);
  EXPECT_EQ(env->envelope_info->send_user_name, "name");

  // Chat side lists: user metrics and portrait tags interleaved keep their own order.
  auto like = sc::decode<sc::WebcastLikeMessage>(bytes(
      len(11, len(7, len(1, len(2, "m1")) + len(2, len(1, "t1")) + len(1, len(2, "m2")) + len(2, len(1, "t2"))))));
  ASSERT_TRUE(like);
  const auto& portrait = *like->public_area_message_common->portrait_info;
  ASSERT_EQ(portrait.user_metrics.size(), 2u);
  // Sent as m1, t1, m2, t2: each list collects its own tag, so the second metric is m2 and the
  // second tag t2.
  EXPECT_EQ(portrait.user_metrics[1].metrics_value, "m2");
  EXPECT_EQ(portrait.portrait_tag[1].tag_id, "t2");
}

TEST(SchemaRecords, FailureContexts) {
  // Shared by the rows that send a varint where text, a nested record or a list entry is expected.
  const std::string varint_for_text = "invalid wire type: Varint (expected LengthDelimited)";
  const struct {
    const char* name;
    // The result carries no record, so rows decoding by name and the row decoding a typed message
    // fit the same column.
    std::function<sc::DecodeResult<void>(std::span<const std::uint8_t>)> decode;
    std::string input;
    // The pairs run from the failing field outwards to the top record. Field names must match what
    // the decoder reports letter for letter, including r#type and operator.
    Context want;
    std::string description;
  } cases[] = {
      {"privilege level sent as varint",
       [](auto in) { return sc::decode_record_by_name("BadgeStruct", in).value(); },
       len(12, num(5, 1)),
       {{"PrivilegeLogExtra", "level"}, {"BadgeStruct", "log_extra"}},
       varint_for_text},
      {"gift box capacity sent length-delimited",
       [](auto in) { return sc::decode_record_by_name("GiftDetails", in).value(); },
       len(54, len(1, "")),
       {{"GiftBoxInfo", "capacity"}, {"GiftDetails", "gift_box_info"}},
       "invalid wire type: LengthDelimited (expected Varint)"},
      {"room ids sent as 32-bit",
       [](auto in) { return sc::decode_record_by_name("UserIdentity", in).value(); },
       len(33, fixed32(1)),
       {{"OwnRoom", "room_ids"}, {"UserIdentity", "own_room"}},
       "invalid wire type: ThirtyTwoBit (expected Varint)"},
      {"user inside a text piece",
       [](auto in) -> sc::DecodeResult<void> {
         auto r = sc::decode<sc::WebcastMemberMessage>(in);
         if (r) return {};
         // A result holding a record does not turn into one holding nothing, so the error is
         // passed on by hand. If the message decoded after all, the empty success above makes the
         // loop's ASSERT_FALSE report it.
         return std::unexpected(r.error());
       },
       len(18, len(4, len(21, len(1, len(3, std::string("\xff")))))),
       {{"UserIdentity", "nickname"},
        {"TextPieceUser", "user"},
        {"TextPiece", "user_value"},
        {"Text", "pieces"},
        {"WebcastMemberMessage", "anchor_display_text"}},
       "invalid string value: data is not UTF-8 encoded"},
      {"lynx extra type",
       [](auto in) { return sc::decode_record_by_name("WebcastGiftMessage", in).value(); },
       len(31, len(3, "")),
       {{"LynxGiftExtra", "r#type"}, {"WebcastGiftMessage", "lynx_extra"}},
       "invalid wire type: LengthDelimited (expected Varint)"},
      {"question text",
       [](auto in) { return sc::decode_record_by_name("WebcastQuestionNewMessage", in).value(); },
       len(2, num(2, 1)),
       {{"QuestionDetails", "question_text"}, {"WebcastQuestionNewMessage", "details"}},
       varint_for_text},
      {"link-mic user sec_uid",
       [](auto in) { return sc::decode_record_by_name("WebcastLinkMicBattle", in).value(); },
       len(10, num(1, 1) + len(2, len(1, num(46, 1)))),
       {{"LinkerListUser", "sec_uid"}, {"BattleUserInfo", "user"}, {"WebcastLinkMicBattle", "anchor_info"}},
       varint_for_text},
      {"badge icon map value",
       [](auto in) { return sc::decode_record_by_name("FansClubData", in).value(); },
       len(4, len(1, len(1, "k") + len(2, num(2, 1)))),
       {{"Image", "uri"}, {"UserBadge", "icons"}, {"FansClubData", "badge"}},
       varint_for_text},
      {"envelope avatar",
       [](auto in) { return sc::decode_record_by_name("WebcastEnvelopeMessage", in).value(); },
       len(2, len(9, num(1, 1))),
       {{"Image", "url_list"}, {"EnvelopeInfo", "send_user_avatar"}, {"WebcastEnvelopeMessage", "envelope_info"}},
       varint_for_text},
      {"member operator keeps its name",
       [](auto in) { return sc::decode_record_by_name("WebcastMemberMessage", in).value(); },
       num(4, 1),
       {{"WebcastMemberMessage", "operator"}},
       varint_for_text},
  };
  for (const auto& c : cases) {
    auto r = c.decode(bytes(c.input));
    // ASSERT and not EXPECT, because the two checks below call error(), which needs a failed
    // result.
    ASSERT_FALSE(r) << c.name;
    // Context and description are compared separately, so a mismatch shows whether the path or the
    // cause is off.
    EXPECT_EQ(r.error().context, c.want) << c.name;
    EXPECT_EQ(r.error().description, c.description) << c.name;
  }
}

}  // namespace
