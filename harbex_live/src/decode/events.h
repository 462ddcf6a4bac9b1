#pragma once
// `TikTokLiveEvent`: the one type the live client delivers. 72 kinds, in this
// fixed order (the variant index is the kind's number): three about the
// connection, one per service message type, four derived ones (Follow, Share,
// Join, LiveEnded) that follow a Social, Member or Control message whose
// action calls for them, and Unknown for a message that has no known type or
// does not decode. An event owns its message.
//
//   if (auto* chat = event.get_if<TikTokLiveEvent::Chat>()) show(chat->message.comment);
//   std::visit(handler, event.value);
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "harbex_live/schema/schema.h"

namespace harbex_live {

// X(kind, message type) for every kind that is one service message turned
// into one event as it stands ("plain" kinds), in three runs around the kinds
// whose messages the mapper reads itself (Member, Social, Control and the
// derived Follow, Share, Join and LiveEnded).
#define HARBEX_LIVE_PLAIN_EVENTS_1(X) \
  X(Chat, WebcastChatMessage)         \
  X(Gift, WebcastGiftMessage)         \
  X(Like, WebcastLikeMessage)
#define HARBEX_LIVE_PLAIN_EVENTS_2(X) X(RoomUserSeq, WebcastRoomUserSeqMessage)
#define HARBEX_LIVE_PLAIN_EVENTS_3(X)                             \
  X(LiveIntro, WebcastLiveIntroMessage)                           \
  X(Room, WebcastRoomMessage)                                     \
  X(Caption, WebcastCaptionMessage)                               \
  X(GoalUpdate, WebcastGoalUpdateMessage)                         \
  X(ImDelete, WebcastImDeleteMessage)                             \
  X(RankUpdate, WebcastRankUpdateMessage)                         \
  X(Poll, WebcastPollMessage)                                     \
  X(Envelope, WebcastEnvelopeMessage)                             \
  X(RoomPin, WebcastRoomPinMessage)                               \
  X(UnauthorizedMember, WebcastUnauthorizedMemberMessage)         \
  X(LinkMicMethod, WebcastLinkMicMethod)                          \
  X(LinkMicBattle, WebcastLinkMicBattle)                          \
  X(LinkMicArmies, WebcastLinkMicArmies)                          \
  X(Link, WebcastLinkMessage)                                     \
  X(LinkLayer, WebcastLinkLayerMessage)                           \
  X(LinkMicLayoutState, WebcastLinkMicLayoutStateMessage)         \
  X(GiftPanelUpdate, WebcastGiftPanelUpdateMessage)               \
  X(InRoomBanner, WebcastInRoomBannerMessage)                     \
  X(Guide, WebcastGuideMessage)                                   \
  X(EmoteChat, WebcastEmoteChatMessage)                           \
  X(QuestionNew, WebcastQuestionNewMessage)                       \
  X(SubNotify, WebcastSubNotifyMessage)                           \
  X(Barrage, WebcastBarrageMessage)                               \
  X(HourlyRank, WebcastHourlyRankMessage)                         \
  X(MsgDetect, WebcastMsgDetectMessage)                           \
  X(LinkMicFanTicketMethod, WebcastLinkMicFanTicketMethod)        \
  X(RoomVerify, WebcastRoomVerifyMessage)                         \
  X(OecLiveShopping, WebcastOecLiveShoppingMessage)               \
  X(GiftBroadcast, WebcastGiftBroadcastMessage)                   \
  X(RankText, WebcastRankTextMessage)                             \
  X(GiftDynamicRestriction, WebcastGiftDynamicRestrictionMessage) \
  X(ViewerPicksUpdate, WebcastViewerPicksUpdateMessage)           \
  X(System, WebcastSystemMessage)                                 \
  X(LiveGameIntro, WebcastLiveGameIntroMessage)                   \
  X(AccessControl, WebcastAccessControlMessage)                   \
  X(AccessRecall, WebcastAccessRecallMessage)                     \
  X(AlertBoxAuditResult, WebcastAlertBoxAuditResultMessage)       \
  X(BindingGift, WebcastBindingGiftMessage)                       \
  X(BoostCard, WebcastBoostCardMessage)                           \
  X(Bottom, WebcastBottomMessage)                                 \
  X(GameRankNotify, WebcastGameRankNotifyMessage)                 \
  X(GiftPrompt, WebcastGiftPromptMessage)                         \
  X(LinkState, WebcastLinkStateMessage)                           \
  X(LinkMicBattlePunishFinish, WebcastLinkMicBattlePunishFinish)  \
  X(LinkmicBattleTask, WebcastLinkmicBattleTaskMessage)           \
  X(MarqueeAnnouncement, WebcastMarqueeAnnouncementMessage)       \
  X(Notice, WebcastNoticeMessage)                                 \
  X(Notify, WebcastNotifyMessage)                                 \
  X(PartnershipDropsUpdate, WebcastPartnershipDropsUpdateMessage) \
  X(PartnershipGameOffline, WebcastPartnershipGameOfflineMessage) \
  X(PartnershipPunish, WebcastPartnershipPunishMessage)           \
  X(Perception, WebcastPerceptionMessage)                         \
  X(Speaker, WebcastSpeakerMessage)                               \
  X(SubCapsule, WebcastSubCapsuleMessage)                         \
  X(SubPinEvent, WebcastSubPinEventMessage)                       \
  X(SubscriptionNotify, WebcastSubscriptionNotifyMessage)         \
  X(Toast, WebcastToastMessage)
#define HARBEX_LIVE_PLAIN_EVENTS(X) \
  HARBEX_LIVE_PLAIN_EVENTS_1(X)     \
  HARBEX_LIVE_PLAIN_EVENTS_2(X)     \
  HARBEX_LIVE_PLAIN_EVENTS_3(X)

// X(kind, message type) for every kind that carries one service message, in
// declaration order after Disconnected.
#define HARBEX_LIVE_MESSAGE_EVENTS(X) \
  HARBEX_LIVE_PLAIN_EVENTS_1(X)       \
  X(Member, WebcastMemberMessage)     \
  X(Social, WebcastSocialMessage)     \
  HARBEX_LIVE_PLAIN_EVENTS_2(X)       \
  X(Control, WebcastControlMessage)   \
  X(Follow, WebcastSocialMessage)     \
  X(Share, WebcastSocialMessage)      \
  X(Join, WebcastMemberMessage)       \
  X(LiveEnded, WebcastControlMessage) \
  HARBEX_LIVE_PLAIN_EVENTS_3(X)

struct TikTokLiveEvent {
  // The stream is open on the room (first event of every stream, and again
  // after each successful reconnection).
  struct Connected {
    std::string room_id;
  };
  // A retry starts after `delay_secs` seconds.
  struct Reconnecting {
    std::uint32_t attempt = 0;
    std::uint32_t max_attempts = 0;
    std::uint64_t delay_secs = 0;
  };
  // The connection task gave up; the last event of a stream.
  struct Disconnected {
    std::optional<std::string> reason;
  };
#define HARBEX_LIVE_DECLARE_EVENT(kind, type) \
  struct kind {                               \
    schema::type message;                     \
  };
  HARBEX_LIVE_MESSAGE_EVENTS(HARBEX_LIVE_DECLARE_EVENT)
#undef HARBEX_LIVE_DECLARE_EVENT
  // A message of a type the client does not know, or that did not decode.
  struct Unknown {
    std::string method;
    std::vector<std::uint8_t> payload;
  };

#define HARBEX_LIVE_EVENT_ALTERNATIVE(kind, type) kind,
  using Variant = std::variant<Connected, Reconnecting, Disconnected,
                               HARBEX_LIVE_MESSAGE_EVENTS(HARBEX_LIVE_EVENT_ALTERNATIVE) Unknown>;
#undef HARBEX_LIVE_EVENT_ALTERNATIVE

  Variant value;

  // The constraint keeps copies and moves away from this constructor.
  // NOLINTBEGIN(bugprone-forwarding-reference-overload)
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, TikTokLiveEvent>) TikTokLiveEvent(T&& v)
      : value(std::forward<T>(v)) {}
  // NOLINTEND(bugprone-forwarding-reference-overload)

  std::size_t index() const { return value.index(); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&value);
  }
};

static_assert(std::variant_size_v<TikTokLiveEvent::Variant> == 72);

}  // namespace harbex_live
