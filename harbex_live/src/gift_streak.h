#pragma once
// Gift streaks: a viewer who sends one gift repeatedly makes the service push
// a series of gift messages with one group id and a running repeat count.
// The tracker tells for each message how many gifts are new since the
// previous message of its streak.
#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "harbex_live/schema/schema.h"

namespace harbex_live {

struct GiftStreakUpdate {
  std::uint64_t group_id = 0;
  std::int64_t diamonds_delta = 0;  // diamonds of the gifts new in this message
  std::int64_t diamonds_total = 0;  // diamonds of the streak so far
  std::int32_t delta = 0;           // gifts new since the previous message of the streak; never negative
  std::int32_t total = 0;           // the streak's repeat count as sent; 1 outside a streak
  bool pending = false;             // the streak goes on
  bool ended = true;                // the streak is over, or no streak gift
  bool operator==(const GiftStreakUpdate&) const = default;
};

class GiftStreakTracker {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // A streak left alone this long is forgotten.
  static constexpr std::chrono::seconds kStaleAfter{60};

  GiftStreakTracker() = default;
  // Forgets every open streak.
  void reset();
  // The update for one gift message, at the monotonic clock's now.
  GiftStreakUpdate process(const schema::WebcastGiftMessage& gift);
  // The same at a given moment of the monotonic clock.
  GiftStreakUpdate process_at(const schema::WebcastGiftMessage& gift, TimePoint now);
  // Open streaks.
  std::size_t open_streaks() const { return streaks_.size(); }

 private:
  // Stale streaks are swept out at most this often; between sweeps a stale
  // one is still ignored when its group comes again.
  static constexpr std::chrono::seconds kSweepEvery{1};

  void evict_stale(TimePoint now);
  std::unordered_map<std::uint64_t, std::pair<std::int32_t, TimePoint>> streaks_;
  TimePoint next_sweep_{};
};

}  // namespace harbex_live
