// The gift streak tracker's deltas, totals and diamonds.
#include <gtest/gtest.h>

#include "harbex_live/src/gift_streak.h"

using namespace harbex_live;
using namespace std::chrono_literals;

namespace {

// Feeds gift messages with chosen times to the streak tracker and checks what each one adds. A
// streak gift repeats its running count, so the tracker remembers the last count per group and
// reports the difference, until an end flag or a minute of silence closes the streak. Times are
// passed in, which lets the tests cross the one-minute limit without waiting. Type 1 marks a
// streak gift; the other types used here count as single gifts.
schema::WebcastGiftMessage gift(std::int32_t repeat, bool end, std::int64_t group, std::int32_t diamonds = 1,
                                std::int32_t type = 1) {
  schema::WebcastGiftMessage g;
  g.repeat_count = repeat;
  g.repeat_end = end ? 1 : 0;
  g.group_id = group;
  schema::GiftDetails d;
  d.gift_type = type;
  d.diamond_count = diamonds;
  g.gift_details = d;
  return g;
}

// One message and the update expected for it. The diamond fields are 64 bits wide because a count
// times a price can exceed 32.
struct Step {
  schema::WebcastGiftMessage message;
  std::chrono::seconds at;  // since the start
  std::int32_t delta, total;
  std::int64_t diamonds_delta, diamonds_total;
  bool pending;
};

void play(const std::vector<Step>& steps, const char* name) {
  // Each sequence gets its own tracker, so group 9 can be reused without carrying counts over.
  GiftStreakTracker tracker;
  auto start = std::chrono::steady_clock::time_point{} + 1000s;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    GiftStreakUpdate u = tracker.process_at(s.message, start + s.at);
    EXPECT_EQ(u.delta, s.delta) << name << " step " << i;
    EXPECT_EQ(u.total, s.total) << name << " step " << i;
    EXPECT_EQ(u.diamonds_delta, s.diamonds_delta) << name << " step " << i;
    EXPECT_EQ(u.diamonds_total, s.diamonds_total) << name << " step " << i;
    EXPECT_EQ(u.pending, s.pending) << name << " step " << i;
    // An update is either pending or ended, so one expected flag covers both.
    EXPECT_EQ(u.ended, !s.pending) << name << " step " << i;
    EXPECT_EQ(u.group_id, static_cast<std::uint64_t>(s.message.group_id)) << name;
  }
}

}  // namespace

TEST(GiftStreak, Sequences) {
  // The counts 1, 5, 10 give deltas 1, 4, 5, which add up to the final total of 10.
  play({{gift(1, false, 9), 0s, 1, 1, 1, 1, true},
        {gift(5, false, 9), 1s, 4, 5, 4, 5, true},
        {gift(10, true, 9), 2s, 5, 10, 5, 10, false}},
       "one streak");
  play({{gift(3, false, 9), 0s, 3, 3, 3, 3, true}, {gift(3, false, 9), 1s, 0, 3, 0, 3, true}}, "repeat");
  // A falling count gives a delta of 0, not -2, but 3 is still remembered, so the following 4 adds
  // 1.
  play({{gift(5, false, 9), 0s, 5, 5, 5, 5, true},
        {gift(3, false, 9), 1s, 0, 3, 0, 3, true},
        {gift(4, false, 9), 2s, 1, 4, 1, 4, true}},
       "going down");
  play({{gift(6, true, 9), 0s, 6, 6, 6, 6, false}}, "end never seen");
  // At 60 s the old entry has expired and all 6 count as new. At 119 s only 59 s have passed since
  // the last message, so just 1 is added.
  play({{gift(4, false, 9), 0s, 4, 4, 4, 4, true},
        {gift(6, false, 9), 60s, 6, 6, 6, 6, true},
        {gift(7, false, 9), 119s, 1, 7, 1, 7, true}},
       "stale after a minute");
  // The diamond total counts at least one gift, so a repeat count of 0 at price 5 shows 5 while
  // the delta stays 0.
  play({{gift(0, false, 9, 5), 0s, 0, 0, 0, 5, true}}, "repeat count 0");
  play({{gift(2, false, 9, 5), 0s, 2, 2, 10, 10, true}, {gift(7, false, 9, 5), 1s, 5, 7, 25, 35, true}}, "diamonds");
  play({{gift(4, false, 1), 0s, 4, 4, 4, 4, true},
        {gift(2, false, 2), 1s, 2, 2, 2, 2, true},
        {gift(6, false, 1), 2s, 2, 6, 2, 6, true}},
       "groups apart");
  // For a single gift the repeat count of 9 is ignored: one gift, 3 diamonds, ended at once.
  play({{gift(9, false, 9, 3, 2), 0s, 1, 1, 3, 3, false}}, "not a streak gift");
  // The step from -5 to 2147483647 would be 2147483652, too large for 32 bits, so the delta must
  // stay at the maximum and not wrap.
  play({{gift(-5, false, 9), 0s, 0, -5, 0, 1, true},
        {gift(2147483647, false, 9), 1s, 2147483647, 2147483647, 2147483647, 2147483647, true}},
       "extremes");
  // The product has to be computed in 64 bits, where the square of 2147483647 still fits.
  play({{gift(2147483647, false, 9, 2147483647), 0s, 2147483647, 2147483647, 4611686014132420609LL,
         4611686014132420609LL, true}},
       "largest product");
}

TEST(GiftStreak, EntriesAndReset) {
  GiftStreakTracker tracker;
  auto t = std::chrono::steady_clock::now();
  tracker.process_at(gift(1, false, 1), t);
  tracker.process_at(gift(1, false, 2), t);
  EXPECT_EQ(tracker.open_streaks(), 2u);
  // The end flag removes group 1 at once, leaving only group 2 open.
  tracker.process_at(gift(3, true, 1), t);
  EXPECT_EQ(tracker.open_streaks(), 1u);
  // A gift that is no streak gift touches nothing, not even stale entries.
  tracker.process_at(gift(1, false, 3, 1, 0), t + 120s);
  EXPECT_EQ(tracker.open_streaks(), 1u);
  // Without gift details the message is handled as a single gift too, so its 50 repeats do not
  // appear in the update.
  schema::WebcastGiftMessage bare;
  bare.repeat_count = 50;
  GiftStreakUpdate u = tracker.process_at(bare, t + 120s);
  EXPECT_EQ(u, (GiftStreakUpdate{0, 0, 0, 1, 1, false, true}));
  EXPECT_EQ(tracker.open_streaks(), 1u);
  // A streak gift evicts every stale entry; an entry exactly 60 s old goes too.
  tracker.process_at(gift(1, false, 4), t + 60s);
  EXPECT_EQ(tracker.open_streaks(), 1u);
  tracker.reset();
  EXPECT_EQ(tracker.open_streaks(), 0u);
  // Group 4 stood at 1 before the reset; a delta of 5 instead of 4 shows that its count was
  // forgotten.
  EXPECT_EQ(tracker.process_at(gift(5, false, 4), t + 61s).delta, 5);
}

TEST(GiftStreak, AStaleStreakIsIgnoredBetweenSweeps) {
  GiftStreakTracker tracker;
  const auto t = std::chrono::steady_clock::time_point{} + 1000s;
  tracker.process_at(gift(3, false, 1), t);
  // A sweep here keeps group 1 (59.9 s old); the next is a second later.
  tracker.process_at(gift(1, false, 2), t + 59900ms);
  EXPECT_EQ(tracker.open_streaks(), 2u);
  // Before that next sweep group 1 is stale all the same: its count starts anew.
  EXPECT_EQ(tracker.process_at(gift(5, false, 1), t + 60200ms).delta, 5);
  // The restart stored 5 with a new time, so the streak carries on normally and 6 adds 1.
  EXPECT_EQ(tracker.process_at(gift(6, false, 1), t + 60300ms).delta, 1);
}
