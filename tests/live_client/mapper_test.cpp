// Messages of a batch become live events by their method name.
#include <gtest/gtest.h>

#include "harbex_live/src/decode/mapper.h"
#include "tests/fakes/live/push_frames.h"

using namespace harbex_live;
namespace fk = velmo::fakes;
using E = TikTokLiveEvent;

namespace {
std::span<const std::uint8_t> span_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
std::vector<std::size_t> kinds(const std::vector<E>& events) {
  std::vector<std::size_t> out;
  for (const E& e : events) out.push_back(e.index());
  return out;
}
constexpr std::size_t idx(std::size_t i) { return i; }
}  // namespace

TEST(LiveMapper, VariantOrderIsFixed) {
  EXPECT_EQ(E(E::Connected{}).index(), 0u);
  EXPECT_EQ(E(E::Disconnected{}).index(), 2u);
  EXPECT_EQ(E(E::Chat{}).index(), 3u);
  EXPECT_EQ(E(E::Follow{}).index(), 10u);
  EXPECT_EQ(E(E::LiveEnded{}).index(), 13u);
  EXPECT_EQ(E(E::QuestionNew{}).index(), 34u);
  EXPECT_EQ(E(E::RoomVerify{}).index(), 40u);
  EXPECT_EQ(E(E::Toast{}).index(), 70u);
  EXPECT_EQ(E(E::Unknown{}).index(), 71u);
}

TEST(LiveMapper, PairsAndSingles) {
  auto u = fk::user(42, "viewer", "Viewer");
  struct Case {
    fk::BatchMessage message;
    std::vector<std::size_t> expected;
  };
  const Case cases[] = {
      {fk::social(u, 1), {7, 10}},
      {fk::social(u, 2), {7, 11}},
      {fk::social(u, 5), {7, 11}},
      {fk::social(u, 0), {7}},
      {fk::social(u, 6), {7}},
      {fk::social(u, -1), {7}},
      {fk::member(u, 1), {6, 12}},
      {fk::member(u, 2), {6}},
      {fk::control(3), {9, 13}},
      {fk::control(4), {9}},
      {fk::chat(u, "hi"), {3}},
      {fk::like(u, 3), {5}},
      {fk::room_user_seq(10, 20), {8}},
      {{"WebcastSocialMessage", ""}, {7}},
      {{"WebcastGiftMessage", ""}, {4}},
      {{"WebcastRoomVerifyMessage", ""}, {40}},
      {{"RoomVerifyMessage", ""}, {40}},
      {{"WebcastToastMessage", ""}, {70}},
      {{"WebcastLinkMicBattlePunishFinish", ""}, {57}},
      {{"webcastchatmessage", ""}, {71}},
      {{"WebcastChatMessage ", ""}, {71}},
      {{"WebcastChat", ""}, {71}},
      {{"WebcastMemberMessage", "\xFF\xFF\xFF"}, {71}},
  };
  for (const Case& c : cases) {
    auto events = decode_message(c.message.method, span_of(c.message.payload));
    EXPECT_EQ(kinds(events), c.expected) << c.message.method;
  }
}

TEST(LiveMapper, EventsOwnTheirMessages) {
  auto follow = decode_message("WebcastSocialMessage", span_of(fk::social(fk::user(7, "fan", "Fan"), 1).payload));
  ASSERT_EQ(follow.size(), 2u);
  const auto* social = follow[0].get_if<E::Social>();
  const auto* f = follow[1].get_if<E::Follow>();
  ASSERT_TRUE(social && f);
  ASSERT_TRUE(social->message.user && f->message.user);
  EXPECT_EQ(social->message.user->unique_id, "fan");
  EXPECT_EQ(f->message.user->nickname, "Fan");
  EXPECT_NE(&*social->message.user, &*f->message.user);

  auto chat = decode_message("WebcastChatMessage", span_of(fk::chat(fk::user(1, "a", "A"), "halo").payload));
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].get_if<E::Chat>()->message.comment, "halo");

  auto empty_gift = decode_message("WebcastGiftMessage", {});
  EXPECT_EQ(empty_gift[0].get_if<E::Gift>()->message.repeat_count, 0);

  const std::string bad = "\x0A\x05\x01";
  auto unknown = decode_message("WebcastChatMessage", span_of(bad));
  ASSERT_EQ(unknown.size(), 1u);
  const auto* u = unknown[0].get_if<E::Unknown>();
  ASSERT_TRUE(u);
  EXPECT_EQ(u->method, "WebcastChatMessage");
  EXPECT_EQ(u->payload, std::vector<std::uint8_t>(bad.begin(), bad.end()));

  auto other = decode_message("SomethingElse", {});
  ASSERT_TRUE(other[0].get_if<E::Unknown>());
  EXPECT_EQ(other[0].get_if<E::Unknown>()->method, "SomethingElse");
  EXPECT_TRUE(other[0].get_if<E::Unknown>()->payload.empty());
  (void)idx;
}
