#include "harbex_live/src/gift_streak.h"

#include <limits>

namespace harbex_live {

namespace {

// d × n with both widened to 64 bits; saturates instead of overflowing.
std::int64_t diamonds(std::int64_t per_gift, std::int64_t count) {
  std::int64_t out = 0;
  if (__builtin_mul_overflow(per_gift, count, &out))
    return (per_gift < 0) != (count < 0) ? std::numeric_limits<std::int64_t>::min()
                                         : std::numeric_limits<std::int64_t>::max();
  return out;
}

bool is_stale(GiftStreakTracker::TimePoint seen, GiftStreakTracker::TimePoint now) {
  const auto age = now > seen ? now - seen : GiftStreakTracker::TimePoint::duration::zero();
  return age >= GiftStreakTracker::kStaleAfter;
}

}  // namespace

void GiftStreakTracker::reset() { streaks_.clear(); }

GiftStreakUpdate GiftStreakTracker::process(const schema::WebcastGiftMessage& gift) {
  return process_at(gift, std::chrono::steady_clock::now());
}

// A sweep walks every open streak, so it runs at most once a second rather
// than for every gift: a busy room can hold thousands of open streaks.
void GiftStreakTracker::evict_stale(TimePoint now) {
  if (now < next_sweep_) return;
  std::erase_if(streaks_, [now](const auto& entry) { return is_stale(entry.second.second, now); });
  next_sweep_ = now + kSweepEvery;
}

GiftStreakUpdate GiftStreakTracker::process_at(const schema::WebcastGiftMessage& gift, TimePoint now) {
  GiftStreakUpdate u;
  u.group_id = static_cast<std::uint64_t>(gift.group_id);
  if (!gift.gift_details) {
    u.delta = 1;
    u.total = 1;
    return u;
  }
  const std::int64_t per_gift = gift.gift_details->diamond_count;
  if (gift.gift_details->gift_type != 1) {
    u.diamonds_delta = per_gift;
    u.diamonds_total = per_gift;
    u.delta = 1;
    u.total = 1;
    return u;
  }
  evict_stale(now);
  auto it = streaks_.find(u.group_id);
  if (it != streaks_.end() && is_stale(it->second.second, now)) {
    streaks_.erase(it);
    it = streaks_.end();
  }
  const std::int64_t previous = it == streaks_.end() ? 0 : it->second.first;
  u.total = gift.repeat_count;
  // In 64 bits: the difference of two 32-bit counts cannot overflow there.
  const std::int64_t difference = static_cast<std::int64_t>(u.total) - previous;
  u.delta =
      difference > 0
          ? static_cast<std::int32_t>(std::min<std::int64_t>(difference, std::numeric_limits<std::int32_t>::max()))
          : 0;
  u.ended = gift.repeat_end == 1;
  u.pending = !u.ended;
  if (u.ended) {
    if (it != streaks_.end()) streaks_.erase(it);
  } else {
    streaks_[u.group_id] = {gift.repeat_count, now};
  }
  u.diamonds_delta = diamonds(per_gift, u.delta);
  u.diamonds_total = diamonds(per_gift, u.total >= 2 ? u.total : 1);
  return u;
}

}  // namespace harbex_live
