// The gift game over real HTTP with a manual clock: the state document, its
// phases (countdown, battle, winner, automatic reset), power gains and the
// control actions.
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "game_dock/default_game_overlay.h"
#include "tests/routes/manual_clock_api_fixture.h"

namespace velmo {
namespace {

using nlohmann::json;

// Posts gifts, settings and control actions to named sessions and checks the whole state document
// that comes back. Phases do not move by themselves: a read or a gain arriving after a deadline
// first carries out the step that is due, so tests advance the clock and then ask. Accepted
// changes, including steps made by time, raise seq, which lets a test tell an ignored request from
// an applied one. Most tests use a separate sid per case, so that powers, scores and message
// numbers of one case do not leak into the next.
class GameApiTest : public ManualClockApiTest {
 protected:
  json power(const std::string& sid, json gain) {
    gain["sid"] = sid;
    return post("/api/game/power", gain);
  }
  json control(const std::string& sid, json body) {
    body["sid"] = sid;
    return post("/api/game/control", body);
  }
  json settings(const std::string& sid, json overlay) {
    return post("/api/game/state", json{{"sid", sid}, {"overlay", std::move(overlay)}});
  }
  json state_of(const std::string& sid) { return get("/api/game/state?sid=" + sid); }
};

TEST_F(GameApiTest, AFirstReadAnswersTheFreshSortedDocument) {
  const json fresh = {{"autoResetAt", 0},
                      {"countdownEndsAt", 0},
                      {"latestGiftSeq", 0},
                      {"leftPower", 0},
                      {"leftScore", 0},
                      {"ok", true},
                      {"overlay", default_game_overlay()},
                      {"phase", "idle"},
                      {"phaseStartedAt", now()},
                      {"processedMessageSeqs", json::array()},
                      {"rightPower", 0},
                      {"rightScore", 0},
                      {"seq", 0},
                      {"sessionId", "abc"},
                      {"winner", nullptr}};
  // The blanks around the id, sent as %20, are trimmed, so this read and the plain sid=abc below
  // reach the same session.
  auto first = call("GET", "/api/game/state?sid=%20abc%20");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, fresh.dump());
  EXPECT_TRUE(first.body.starts_with(R"({"autoResetAt":0,)"));
  EXPECT_TRUE(first.body.ends_with(R"("winner":null})"));
  // The first read stored the session. Were it built anew for the second read, phaseStartedAt
  // would now be 50 ms later and the texts would differ.
  advance_ms(50);
  EXPECT_EQ(call("GET", "/api/game/state?sid=abc").body, fresh.dump()) << "reading is no change";
}

TEST_F(GameApiTest, RequestsAddressTheirSession) {
  EXPECT_EQ(get("/api/game/state")["sessionId"], "default");
  // In the query, sessionId is not looked at; in a posted body it is accepted when sid is absent,
  // as the second case below shows.
  EXPECT_EQ(get("/api/game/state?sessionId=abc")["sessionId"], "default");
  EXPECT_EQ(get("/api/game/state?sid=%20%20")["sessionId"], "default");
  struct Case {
    json body;
    const char* session;
  };
  // A sid that is present but not a text gives the default session without falling back to
  // sessionId. A body that is no object, such as the array, is accepted too and lands in the
  // default session.
  const Case cases[] = {
      {{{"sid", 5}, {"sessionId", "abc"}}, "default"},
      {{{"sessionId", "  abc "}}, "abc"},
      {{{"sid", "\u3000duel\u00a0"}}, "duel"},
      {{{"sid", "  "}}, "default"},
      {json::array({1, 2}), "default"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post("/api/game/power", c.body)["sessionId"], c.session) << c.body.dump();
  }
}

TEST_F(GameApiTest, SettingsAreReplacedWholeAndCountAsAChange) {
  auto first = post("/api/game/state", json{{"sid", "s"}, {"overlay", {{"targetPercent", 50}}}});
  EXPECT_EQ(first["seq"], 1);
  EXPECT_EQ(first["overlay"], json({{"targetPercent", 50}}));
  // Leaving overlay out does not keep the stored settings: it puts the defaults back, and seq
  // still rises.
  auto defaults = post("/api/game/state", json{{"sid", "s"}});
  EXPECT_EQ(defaults["seq"], 2);
  EXPECT_EQ(defaults["overlay"], default_game_overlay());
  // An explicit null is stored as null, unlike the missing member above.
  EXPECT_TRUE(settings("s", nullptr)["overlay"].is_null());
  auto match = control("s", json{{"action", "start"}});
  EXPECT_EQ(match["countdownEndsAt"], now() + 3000) << "settings that are no object count 3 s";
  EXPECT_TRUE(match["overlay"].is_null());
}

TEST_F(GameApiTest, TheCountdownLengthIsClampedToTenSeconds) {
  struct Case {
    json seconds;
    std::int64_t countdown_ms;
  };
  // Integers are clamped to 0 through 10 seconds: 25 gives 10000 ms and -4 gives 0. Values that
  // are not integers, 2.5 and "5" among them, fall back to 3 seconds instead of being rounded or
  // parsed.
  const Case cases[] = {{25, 10000}, {10, 10000}, {1, 1000}, {-4, 0}, {0, 0}, {2.5, 3000}, {"5", 3000}, {3.0, 3000}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string sid = "c" + std::to_string(n++);
    auto s = control(sid, json{{"overlay", {{"countdownSeconds", c.seconds}}}});
    // A countdown of zero length is skipped: the match starts in battle and countdownEndsAt stays
    // 0.
    EXPECT_EQ(s["phase"], c.countdown_ms > 0 ? "countdown" : "battle") << c.seconds.dump();
    EXPECT_EQ(s["countdownEndsAt"], c.countdown_ms > 0 ? now() + c.countdown_ms : 0) << c.seconds.dump();
  }
}

TEST_F(GameApiTest, AMatchRunsThroughCountdownBattleWinnerAndResetsToIdle) {
  const std::int64_t t0 = now();
  // An empty control body starts a match, here with the default settings and their 3 second
  // countdown.
  auto s = control("m", json::object());
  EXPECT_EQ(s["phase"], "countdown");
  EXPECT_EQ(s["countdownEndsAt"], t0 + 3000);
  EXPECT_EQ(s["seq"], 1);

  advance_ms(2999);
  EXPECT_EQ(state_of("m")["phase"], "countdown");
  advance_ms(2001);  // nobody asked when the countdown ended
  s = state_of("m");
  EXPECT_EQ(s["phase"], "battle");
  // The battle starts at the time of the read that noticed the end, t0 + 5000, not at the
  // countdown's end, t0 + 3000. The step itself raises seq from 1 to 2.
  EXPECT_EQ(s["phaseStartedAt"], t0 + 5000);
  EXPECT_EQ(s["countdownEndsAt"], t0 + 3000);
  EXPECT_EQ(s["seq"], 2);

  power("m", {{"amount", 60}, {"messageSeq", 1}});
  power("m", {{"side", "right"}, {"amount", 30}, {"messageSeq", 2}});
  // Left reaches 60 + 50 = 110, which is cut to the default target of 100 and wins. The three
  // gains take seq from 2 to 5.
  s = power("m", {{"amount", 50}, {"messageSeq", 3}});
  EXPECT_EQ(s["phase"], "winner");
  EXPECT_EQ(s["winner"], "left");
  EXPECT_EQ(s["leftPower"], 100.0);
  EXPECT_EQ(s["rightPower"], 30.0);
  EXPECT_EQ(s["leftScore"], 1);
  EXPECT_EQ(s["autoResetAt"], now() + 10000);
  EXPECT_EQ(s["seq"], 5);
  // Equality of the whole document shows that a refused gain does not even raise seq.
  EXPECT_EQ(power("m", {{"side", "right"}, {"amount", 90}}), s) << "a won match takes no gains";

  advance_ms(9999);
  EXPECT_EQ(state_of("m")["phase"], "winner");
  // The reset is due at autoResetAt itself: 9999 ms after the win the state is still winner, at
  // 10000 ms it is idle.
  advance_ms(1);
  s = state_of("m");
  EXPECT_EQ(s["phase"], "idle");
  EXPECT_EQ(s["leftScore"], 0);
  EXPECT_EQ(s["leftPower"], 0);
  EXPECT_EQ(s["phaseStartedAt"], now());
  EXPECT_EQ(s["overlay"], default_game_overlay());
  // The reset clears powers and scores but seq goes on from 5, so the number never runs backwards
  // for a page that follows it.
  EXPECT_EQ(s["seq"], 6);
  // contains() is needed here, since reading a missing member with [] on a non-const json would
  // add it as null.
  EXPECT_FALSE(s.contains("lastEvent"));
}

TEST_F(GameApiTest, AnAutomaticResetWithAutoStartBeginsTheNextMatchKeepingScores) {
  settings("a", {{"autoStartMatch", true}, {"countdownSeconds", 2}, {"autoResetSeconds", 1}, {"targetPercent", 10}});
  // The gain of 12 is cut to the target of 10 and wins in one go. seq is 1 for the settings and 2
  // for the gain.
  auto s = power("a", {{"side", "right"}, {"amount", 12}, {"messageSeq", 4}});
  EXPECT_EQ(s["winner"], "right");
  EXPECT_EQ(s["rightScore"], 1);
  EXPECT_EQ(s["rightPower"], 10.0);
  EXPECT_EQ(s["seq"], 2);

  advance_ms(1000);
  // With autoStartMatch the reset goes straight to a new countdown in a single step. Powers,
  // winner and message numbers are cleared, but the score stays, unlike in the reset to idle.
  s = state_of("a");
  EXPECT_EQ(s["phase"], "countdown");
  EXPECT_EQ(s["countdownEndsAt"], now() + 2000);
  EXPECT_EQ(s["rightScore"], 1);
  EXPECT_EQ(s["rightPower"], 0);
  EXPECT_TRUE(s["winner"].is_null());
  EXPECT_TRUE(s["lastEvent"].is_null());
  EXPECT_EQ(s["processedMessageSeqs"], json::array());
  EXPECT_EQ(s["seq"], 3);

  advance_ms(2000);
  // A gain after the countdown's end first starts the battle: two steps.
  s = power("a", {{"amount", 1}});
  // seq goes from 3 to 4 when the battle starts and to 5 for the gain. The clock stands exactly at
  // the countdown's end, which already counts as ended.
  EXPECT_EQ(s["phase"], "battle");
  EXPECT_EQ(s["seq"], 5);
}

TEST_F(GameApiTest, GainsAreClampedAndNonPositiveOnesChangeNothing) {
  struct Case {
    json amount;
    std::optional<double> applied;
  };
  // One gain adds at most 999. A text is not parsed as a number, and zero, negative and null
  // amounts are ignored.
  const Case cases[] = {{1500, 999},
                        {999, 999},
                        {2.5, 2.5},
                        {"5", std::nullopt},
                        {0, std::nullopt},
                        {-3, std::nullopt},
                        {nullptr, std::nullopt}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string sid = "g" + std::to_string(n++);
    // The target is far above 999 so that no case wins; a win would cut the power to the target
    // and hide the clamp.
    auto before = settings(sid, {{"targetPercent", 5000}});
    auto s = power(sid, {{"amount", c.amount}, {"messageSeq", 7}});
    if (!c.applied) {
      // The repeated document includes processedMessageSeqs, so number 7 stays free for a later
      // gain that does count.
      EXPECT_EQ(s, before) << c.amount.dump() << ": not even the message number is kept";
      continue;
    }
    EXPECT_EQ(s["leftPower"], *c.applied) << c.amount.dump();
    EXPECT_EQ(s["lastEvent"]["amount"], *c.applied) << c.amount.dump();
    EXPECT_EQ(s["seq"], 2) << c.amount.dump();
  }
}

TEST_F(GameApiTest, AGainRecordsItsEventAndStartsTheBattleFromIdle) {
  auto s = power("e", {{"side", "right"}, {"amount", 2.5}, {"messageSeq", 7}, {"label", "  Rose "}});
  EXPECT_EQ(s["phase"], "battle");
  EXPECT_EQ(s["phaseStartedAt"], now());
  // The id joins the time of the gain and its message number, and the label is trimmed before it
  // is stored.
  const json event = {{"amount", 2.5},
                      {"at", now()},
                      {"id", "game-hit-" + std::to_string(now()) + "-7"},
                      {"label", "Rose"},
                      {"side", "right"}};
  EXPECT_EQ(s["lastEvent"], event);
  EXPECT_EQ(s["latestGiftSeq"], 7);
  EXPECT_EQ(s["processedMessageSeqs"], json::array({7}));
  // Leaving idle and adding the gain are one step together, whereas a gain after an ended
  // countdown takes two.
  EXPECT_EQ(s["seq"], 1);

  struct Label {
    json label;
    const char* shown;
  };
  // A label that is blank after trimming, or no text at all, becomes "Gift". The last case is
  // trimmed of Unicode blanks.
  const Label labels[] = {{"   ", "Gift"}, {5, "Gift"}, {nullptr, "Gift"}, {"\u3000Mawar\u00a0", "Mawar"}};
  for (const auto& l : labels) {
    EXPECT_EQ(power("e", {{"amount", 1}, {"label", l.label}})["lastEvent"]["label"], l.shown) << l.label.dump();
  }
  // Without a message number the id ends in 0.
  EXPECT_EQ(power("e", {{"amount", 1}})["lastEvent"]["id"], "game-hit-" + std::to_string(now()) + "-0");
}

TEST_F(GameApiTest, OnlyTheExactTextRightAddsToTheRightSide) {
  // The side is compared without trimming, unlike the label or the control action, so " right"
  // counts as left.
  for (const char* side : {"Right", " right", "left", ""}) {
    const std::string sid = std::string("side-") + side;
    auto s = power(sid, {{"side", side}, {"amount", 3}});
    EXPECT_EQ(s["leftPower"], 3.0) << side;
    EXPECT_EQ(s["rightPower"], 0) << side;
    EXPECT_EQ(s["lastEvent"]["side"], "left") << side;
  }
}

TEST_F(GameApiTest, TheTargetDecidesTheWinnerAndATieGoesLeft) {
  for (json target : {json(0), json(-5)}) {
    const std::string sid = "t" + target.dump();
    settings(sid, {{"targetPercent", target}});
    // With the target raised to 1, the gain of 1.5 is cut to 1.0 and wins at once.
    auto s = power(sid, {{"amount", 1.5}});
    EXPECT_EQ(s["winner"], "left") << target << ": the target counts as 1";
    EXPECT_EQ(s["leftPower"], 1.0) << target;
  }
  settings("t1", {{"targetPercent", 1}});
  EXPECT_EQ(power("t1", {{"side", "right"}, {"amount", 3}})["rightPower"], 1.0) << "power stops at the target";

  power("near", {{"amount", 95}});
  // 95 + 10 = 105 is cut to 100, so the power never shows more than the target.
  auto s = power("near", {{"amount", 10}});
  EXPECT_EQ(s["leftPower"], 100.0);
  EXPECT_EQ(s["winner"], "left");
  EXPECT_EQ(s["leftScore"], 1);

  // Both sides at or above a lowered target when a gain decides: equal
  // powers go to the left, whichever side gained; a gain stops at the target.
  struct Tie {
    double left, right, target;
    const char* gainer;
    const char* winner;
  };
  // First case: left goes 40 + 10 = 50 and ties with right, so left wins. Second: right reaches 50
  // and ties, and left wins although right gained. Third: left's 50 + 10 is cut down to the target
  // of 45, so right wins with its 60.
  const Tie ties[] = {{40, 50, 50, "left", "left"}, {50, 40, 50, "right", "left"}, {50, 60, 45, "left", "right"}};
  int n = 0;
  for (const auto& t : ties) {
    const std::string sid = "tie-" + std::to_string(n++);
    power(sid, {{"amount", t.left}});
    power(sid, {{"side", "right"}, {"amount", t.right}});
    // Lowering the target decides nothing by itself. In the first case right already stands at the
    // new target of 50, yet the winner is found when the next gain arrives, and it is left.
    settings(sid, {{"targetPercent", t.target}});
    s = power(sid, {{"side", t.gainer}, {"amount", 10}});
    EXPECT_EQ(s["winner"], t.winner) << sid;
    EXPECT_EQ(s[std::string(t.winner) + "Score"], 1) << sid;
  }
}

TEST_F(GameApiTest, GainsCountDuringTheCountdown) {
  control("cd", json::object());
  // A gain below the target adds power but does not cut the countdown short; reaching the target,
  // as in cd2, ends the match straight from the countdown.
  auto s = power("cd", {{"amount", 20}});
  EXPECT_EQ(s["phase"], "countdown");
  EXPECT_EQ(s["leftPower"], 20.0);
  settings("cd2", {{"targetPercent", 10}, {"countdownSeconds", 5}});
  control("cd2", json::object());
  EXPECT_EQ(power("cd2", {{"amount", 20}})["phase"], "winner");
}

TEST_F(GameApiTest, TheAutomaticResetTimeFollowsTheSetting) {
  struct Case {
    json seconds;           // null: the overlay has no such member
    std::int64_t after_ms;  // 0: never
  };
  // Whole seconds above zero are used up to 86400, and zero or less turns the reset off.
  // Fractions, texts and a missing member give 10 seconds. The largest 64-bit value would overflow
  // if turned into milliseconds before being limited.
  const Case cases[] = {
      {0, 0},
      {-2, 0},
      {2.5, 10000},
      {5, 5000},
      {"5", 10000},
      {nullptr, 10000},
      {86400, 86400000},
      // A page number can no longer wrap the time: at most a day.
      {86401, 86400000},
      {std::numeric_limits<std::int64_t>::max(), 86400000},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string sid = "r" + std::to_string(n++);
    json overlay = {{"targetPercent", 1}};
    if (!c.seconds.is_null()) overlay["autoResetSeconds"] = c.seconds;
    settings(sid, overlay);
    auto s = power(sid, {{"amount", 1}});
    EXPECT_EQ(s["autoResetAt"], c.after_ms > 0 ? now() + c.after_ms : 0) << c.seconds.dump();
  }
  // Null settings fall back to a target of 100 and a reset after 10 seconds, so a gain of 100
  // wins.
  settings("no-settings", nullptr);
  EXPECT_EQ(power("no-settings", {{"amount", 100}})["autoResetAt"], now() + 10000);

  settings("never", {{"targetPercent", 1}, {"autoResetSeconds", 0}});
  power("never", {{"amount", 1}});
  // Ten days lie well beyond the longest reset time of one day, so a reset that was merely late
  // would show up here.
  advance_ms(std::int64_t{10} * 24 * 3600 * 1000);
  EXPECT_EQ(state_of("never")["phase"], "winner") << "stays won until a control action";
}

TEST_F(GameApiTest, MessageNumbersAreAppliedOnceWithinTheLast120) {
  // The high target keeps the more than 120 gains below from winning, after which further gains
  // would be ignored.
  settings("w", {{"targetPercent", 1e6}});
  auto s = power("w", {{"amount", 1}, {"messageSeq", 7}});
  EXPECT_EQ(power("w", {{"amount", 1}, {"messageSeq", 7}}), s) << "a repeat answers the state unchanged";
  // Zero, negative, fractional, null and text numbers are not remembered. Each is sent twice and
  // both gains count, while the list of processed numbers still holds just 7.
  for (json number : {json(0), json(-3), json(7.5), json(nullptr), json("8")}) {
    for (int i = 0; i < 2; ++i) {
      auto next = power("w", {{"amount", 1}, {"messageSeq", number}});
      EXPECT_EQ(next["seq"], s["seq"].get<int>() + 1) << number.dump() << " is never a repeat";
      s = next;
    }
  }
  EXPECT_EQ(s["processedMessageSeqs"], json::array({7}));

  // With the 7 from before, these 121 numbers make 122. The list keeps the newest 120, so 7 and
  // 100 drop out and 101 comes first.
  for (int n = 100; n <= 220; ++n) s = power("w", {{"amount", 1}, {"messageSeq", n}});
  ASSERT_EQ(s["processedMessageSeqs"].size(), 120u);
  EXPECT_EQ(s["processedMessageSeqs"].front(), 101);
  EXPECT_EQ(s["processedMessageSeqs"].back(), 220);
  EXPECT_EQ(s["latestGiftSeq"], 220);
  EXPECT_EQ(power("w", {{"amount", 1}, {"messageSeq", 220}}), s);
  auto again = power("w", {{"amount", 1}, {"messageSeq", 100}});
  EXPECT_EQ(again["seq"], s["seq"].get<int>() + 1) << "a number older than the last 120 counts again";
  // latestGiftSeq is the highest number seen, not the last one applied, so the late 100 does not
  // lower it.
  EXPECT_EQ(again["latestGiftSeq"], 220);
}

TEST_F(GameApiTest, TwoPostsOfOneGiftAtOnceApplyItOnce) {
  constexpr int kPosters = 8;
  const std::string gift = json{{"sid", "race"}, {"amount", 5}, {"messageSeq", 42}}.dump();
  std::vector<std::thread> posters;
  std::vector<int> statuses(kPosters, 0);
  for (int i = 0; i < kPosters; ++i) {
    // Each thread takes its own copy of i and writes its own element of statuses, so the vector
    // needs no lock; it is read after the joins.
    posters.emplace_back([&, i] { statuses[i] = call("POST", "/api/game/power", gift).status; });
  }
  for (auto& t : posters) t.join();
  for (int status : statuses) EXPECT_EQ(status, 200);
  auto s = state_of("race");
  EXPECT_EQ(s["leftPower"], 5.0);
  // Looking up number 42 and adding the gain must happen under one lock. If they were separate,
  // two posts could both find the number new, giving 10 or more. The repeats are no errors and
  // answer 200.
  EXPECT_EQ(s["seq"], 1);
  EXPECT_EQ(s["processedMessageSeqs"], json::array({42}));
}

TEST_F(GameApiTest, ControlActions) {
  // Reset: a fresh state numbered one past the old one, settings kept.
  settings("k", {{"targetPercent", 10}});
  power("k", {{"amount", 10}, {"messageSeq", 3}});
  // The win left seq at 2, and three more changes bring it to 5, so the 6 after the reset cannot
  // be mistaken for a count starting over.
  for (int i = 0; i < 3; ++i) settings("k", {{"targetPercent", 10}});
  ASSERT_EQ(state_of("k")["seq"], 5);
  auto s = control("k", {{"action", " reset "}});
  EXPECT_EQ(s["phase"], "idle");
  EXPECT_EQ(s["seq"], 6);
  EXPECT_EQ(s["leftScore"], 0);
  EXPECT_EQ(s["processedMessageSeqs"], json::array());
  EXPECT_EQ(s["overlay"], json({{"targetPercent", 10}}));
  // A session not seen before starts from 0, so its first reset gives 1.
  EXPECT_EQ(control("fresh", {{"action", "reset"}})["seq"], 1);

  // Any other action text starts a match: powers 0, scores kept.
  power("k", {{"amount", 4}});
  // 4 + 6 reaches the target of 10, which gives left its score of 1. The right gain that follows
  // meets a won match and is ignored.
  power("k", {{"amount", 6}});
  power("k", {{"side", "right"}, {"amount", 3}});
  EXPECT_EQ(state_of("k")["leftScore"], 1);
  // Action texts are trimmed but compared by exact case, so "RESET" starts a match and does not
  // clear the scores.
  for (json action : {json("RESET"), json(nullptr), json("  "), json(3), json("start")}) {
    s = control("k", {{"action", action}});
    EXPECT_EQ(s["phase"], "countdown") << action.dump();
    EXPECT_EQ(s["leftPower"], 0) << action.dump();
    EXPECT_EQ(s["rightPower"], 0) << action.dump();
    EXPECT_EQ(s["leftScore"], 1) << action.dump();
  }

  // Skip the countdown, from any phase; powers are kept.
  s = control("idle", {{"action", "skipCountdown"}});
  EXPECT_EQ(s["phase"], "battle");
  EXPECT_EQ(s["countdownEndsAt"], 0);
  EXPECT_EQ(s["seq"], 1);
  power("idle", {{"amount", 8}});
  s = control("idle", {{"action", "skipCountdown"}});
  EXPECT_EQ(s["leftPower"], 8.0);
  EXPECT_EQ(s["phaseStartedAt"], now());
}

TEST_F(GameApiTest, ControlKeepsOrReplacesTheSettingsAndDoesNotMoveThePhaseByTime) {
  settings("o", {{"countdownSeconds", 1}});
  auto s = control("o", json::object());
  EXPECT_EQ(s["overlay"], json({{"countdownSeconds", 1}}));
  EXPECT_EQ(s["seq"], 2);
  advance_ms(5000);
  // Settings sent along with a start apply to that very countdown, hence 4 seconds and not the
  // stored 1. Had the ended countdown been moved to battle first, seq would be 4.
  s = control("o", {{"overlay", {{"countdownSeconds", 4}}}});
  EXPECT_EQ(s["seq"], 3) << "the ended countdown is replaced, not turned into a battle first";
  EXPECT_EQ(s["countdownEndsAt"], now() + 4000);
  EXPECT_EQ(s["overlay"], json({{"countdownSeconds", 4}}));
  // As with the state route, an explicit null is stored, while leaving overlay out keeps what the
  // session has.
  EXPECT_EQ(control("new", {{"overlay", nullptr}})["overlay"], nullptr);
  EXPECT_EQ(control("new2", json::object())["overlay"], default_game_overlay());
}

TEST_F(GameApiTest, SessionsAreBoundedByDroppingTheOneIdleLongest) {
  settings("drop", {{"targetPercent", 7}});
  settings("keep", {{"targetPercent", 7}});
  // 254 more sessions fill the 256 places.
  for (int i = 0; i < 254; ++i) state_of("filler-" + std::to_string(i));
  // seq tells a kept session from a recreated one: 1 means the settings are still stored, 0 means
  // it was built anew. At exactly 256 sessions nothing has been dropped yet.
  EXPECT_EQ(state_of("drop")["seq"], 1);
  EXPECT_EQ(state_of("keep")["seq"], 1);
  // Reading counts as use. After this round and the read of "keep", the last use of "drop" lies
  // before that of all the others.
  for (int i = 0; i < 254; ++i) state_of("filler-" + std::to_string(i));
  state_of("keep");
  // "drop" is now the session idle longest; a new one takes its place.
  state_of("newcomer");
  EXPECT_EQ(state_of("keep")["seq"], 1);
  // This read creates "drop" again and pushes out the next session idle longest, so the count
  // below is still 256.
  EXPECT_EQ(state_of("drop")["seq"], 0);
  auto sessions = state->game_dock.games.lock(kGameLockFailed);
  ASSERT_TRUE(sessions);
  EXPECT_EQ((*sessions)->sessions.size(), 256u);
}

TEST_F(GameApiTest, FailuresAndBodiesThatAreNotJson) {
  for (const char* path : {"/api/game/state", "/api/game/power", "/api/game/control"}) {
    auto r = call("POST", path, "{\"sid\":");
    EXPECT_EQ(r.status, 400) << path;
    EXPECT_EQ(r.body, R"({"error":"invalid-json","ok":false})") << path;
  }
  EXPECT_EQ(call("POST", "/api/game/power").status, 200) << "an empty body is an empty object";

  settings("kept", {{"targetPercent", 9}});
  call("POST", "/api/game/state", R"({"sid":"kept","overlay":)");
  // The sid in the broken body is readable, but the body is refused as a whole before a session is
  // touched.
  EXPECT_EQ(state_of("kept")["overlay"], json({{"targetPercent", 9}})) << "a broken body replaces nothing";

  state->game_dock.games.mark_broken();
  // The read route fails as well, because it needs the same lock: reading may create a session or
  // move its phase.
  for (const char* method_path :
       {"GET /api/game/state", "POST /api/game/state", "POST /api/game/power", "POST /api/game/control"}) {
    const std::string mp = method_path;
    const auto space = mp.find(' ');
    auto r = call(mp.substr(0, space), mp.substr(space + 1), "{}");
    EXPECT_EQ(r.status, 500) << mp;
    EXPECT_EQ(r.body, R"({"error":"Game state lock failed","ok":false})") << mp;
  }
}

}  // namespace
}  // namespace velmo
