// Drives the live road with a mix of decoded live events (comments, gifts in
// streaks, likes, viewer joins) into numbered, emitted and stored feed
// entries (each chat entry also offered to song requests, except in the
// "no-song-requests" mode), and measures bare SQLite inserts of the very rows
// it stored, with the same journal and synchronous settings, in the same run.
//
//   bench_live_road [--rounds=N] [--benchmark_filter=...]
//
// Runs N rounds (5 by default), each of every mode's road and then its bare
// inserts. Prints entries/s for the road and rows/s for the bare inserts of
// each run, and at the end, for each mode, the ratio of the median road rate
// to the median bare rate, with the ratio of each round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "harbex_live/src/gift_streak.h"
#include "live/live_event_handling.h"
#include "live/tiktok_connection.h"
#include "live/tiktok_event_mapping.h"
#include "platform/app.h"
#include "song_requests/song_request_routes.h"
#include "song_requests/song_request_settings.h"
#include "store/db.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {
namespace {

struct Mode {
  const char* name;
  const char* pragma;
  int events;          // events driven through the road
  bool song_requests;  // every chat entry offered to song requests
};
const Mode kModes[] = {
    {"FULL", "PRAGMA synchronous = FULL", 1500, true},
    {"NORMAL", "PRAGMA synchronous = NORMAL", 30000, true},
    {"NORMAL/no-song-requests", "PRAGMA synchronous = NORMAL", 30000, false},
};

double per_second(double count, std::chrono::steady_clock::duration elapsed) {
  return count / std::chrono::duration<double>(elapsed).count();
}

struct StoredRow {
  std::string session, type, username, gift_id, gift_name;
  std::int64_t seq, count, diamonds, received_at;
  std::vector<std::uint8_t> payload;
};

std::map<std::string, std::vector<StoredRow>> g_rows;  // rows the road last stored, by mode
// The rate of each round, by mode.
std::map<std::string, std::vector<double>> g_road_rate, g_bare_rate;

namespace sc = harbex_live::schema;
using harbex_live::TikTokLiveEvent;

sc::UserIdentity make_user(int i) {
  sc::UserIdentity u;
  u.id_str = std::to_string(7'000'000'000'000'000'000LL + i);
  u.user_id = 7'000'000'000'000'000'000LL + i;
  u.unique_id = "viewer_" + std::to_string(i % 997);
  u.sec_uid = "MS4wLjABAAAA" + std::string(60, 'x');
  u.nickname = "Penonton " + std::to_string(i % 997);
  sc::Image avatar;
  avatar.url_list = {"https://p16-sign.example/avatar/" + std::to_string(i % 997) + "~c5_100x100.webp",
                     "https://p19-sign.example/avatar/" + std::to_string(i % 997) + "~c5_100x100.webp"};
  u.avatar_thumb = avatar;
  u.avatar_medium = avatar;
  return u;
}

// A realistic mix of decoded events: 45% comments, 20% gifts in streaks of
// one to five, 20% likes, 15% viewer joins.
std::vector<TikTokLiveEvent> make_events(int n) {
  std::vector<TikTokLiveEvent> out;
  out.reserve(static_cast<std::size_t>(n));
  const char* gifts[] = {"Rose", "Finger Heart", "Doughnut", "Galaxy", "Heart Me"};
  for (int i = 0; i < n; ++i) {
    const int kind = i % 20;
    if (kind < 9) {
      TikTokLiveEvent::Chat chat;
      chat.message.user = make_user(i);
      // One comment in ten asks for one of five songs; the others go to the
      // AI classifier's queue.
      chat.message.comment = i % 10 == 0 ? "req Lagu Favorit " + std::to_string(i / 10 % 5)
                                         : "komentar nomor " + std::to_string(i) + " dari penonton setia";
      out.emplace_back(std::move(chat));
    } else if (kind < 13) {
      TikTokLiveEvent::Gift gift;
      gift.message.user = make_user(i);
      gift.message.gift_id = 5655 + i % 5;
      gift.message.group_id = i / 4;
      gift.message.repeat_count = 1 + (i % 4);
      sc::GiftDetails details;
      details.gift_name = gifts[i % 5];
      details.gift_type = 1;
      details.diamond_count = (i % 5 == 3) ? 1000 : 0;
      sc::Image picture;
      picture.url_list = {"https://p16-webcast.example/gift/" + std::to_string(i % 5) + ".webp"};
      details.gift_image = picture;
      gift.message.gift_details = std::move(details);
      out.emplace_back(std::move(gift));
    } else if (kind < 17) {
      TikTokLiveEvent::Like like;
      like.message.user = make_user(i);
      like.message.like_count = 1 + i % 15;
      out.emplace_back(std::move(like));
    } else {
      TikTokLiveEvent::Join join;
      join.message.user = make_user(i);
      join.message.action = 1;
      out.emplace_back(std::move(join));
    }
  }
  return out;
}

void set_pragma(sqlite3* db, const char* pragma) {
  if (!exec_sql(db, pragma)) std::abort();
}

void BM_Road(benchmark::State& st, Mode mode) {
  testing::TempDir dir;
  ManualClock clock;
  platform::App app(clock, 1);
  auto state = testing::make_test_state(dir.path);
  register_desktop_state(app, state);
  set_pragma((*state->store.db.lock(kDbLockFailed))->get(), mode.pragma);
  // Every chat entry is offered to song requests, switched on with the AI
  // classifier (whose worker does not run here).
  if (mode.song_requests) {
    install_song_request_service(app, app.state<StoreState>(), app.state<SongRequestsState>());
    if (!update_song_request_settings(state->store, state->song_requests,
                                      {{"enabled", true}, {"smartAiEnabled", true}, {"groqApiKey", "gsk"}}))
      std::abort();
  }
  const auto start = begin_tiktok_connect(app, "benchmark");
  const auto gen = *start->generation;
  handle_live_road_event(app, road::Connected{"7000000000000000001"}, gen, std::nullopt);
  auto events = make_events(mode.events);

  // As the live session task does: gifts through the streak tracker, then
  // the handling.
  harbex_live::GiftStreakTracker streaks;
  std::size_t i = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : st) {
    auto& event = events[i++];
    std::optional<std::int32_t> increment;
    if (auto* gift = event.get_if<TikTokLiveEvent::Gift>()) increment = streaks.process(gift->message).delta;
    handle_tiktok_event(app, std::move(event), gen, increment);
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  auto live = state->live.tiktok.lock_unless_broken();
  const double entries = static_cast<double>((*live)->message_seq);
  st.counters["entries"] = entries;
  st.counters["entries_per_s"] = benchmark::Counter(entries, benchmark::Counter::kIsRate);
  g_road_rate[mode.name].push_back(per_second(entries, elapsed));
  st.counters["joins"] = static_cast<double>((*live)->join_seq);

  auto db = state->store.db.lock(kDbLockFailed);
  auto q = Statement::prepare((*db)->get(),
                              "SELECT live_session_id, event_type, username, gift_id, gift_name, seq, count, "
                              "diamonds, received_at, payload FROM live_events ORDER BY id");
  auto& rows = g_rows[mode.name];
  rows.clear();
  while (q->step().value_or(false))
    rows.push_back({q->column_text(0), q->column_text(1), q->column_text(2), q->column_text(3), q->column_text(4),
                    q->column_int(5), q->column_int(6), q->column_int(7), q->column_int(8), q->column_blob(9)});
}

void BM_BareInsert(benchmark::State& st, Mode mode) {
  const auto& rows = g_rows[mode.name];
  if (rows.empty()) {
    st.SkipWithError("run the road first");
    return;
  }
  testing::TempDir dir;
  auto db = init_db(dir.path / "bare.db");
  if (!db) std::abort();
  set_pragma(db->get(), mode.pragma);
  sqlite3_stmt* insert = nullptr;
  const char* sql =
      "INSERT INTO live_events(live_session_id, seq, event_type, username, gift_id, gift_name, count, diamonds, "
      "received_at, payload) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
  if (sqlite3_prepare_v2(db->get(), sql, -1, &insert, nullptr) != SQLITE_OK) std::abort();
  std::size_t i = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : st) {
    const auto& r = rows[i++ % rows.size()];
    sqlite3_bind_text(insert, 1, r.session.data(), static_cast<int>(r.session.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 2, r.seq);
    sqlite3_bind_text(insert, 3, r.type.data(), static_cast<int>(r.type.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, r.username.data(), static_cast<int>(r.username.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, r.gift_id.data(), static_cast<int>(r.gift_id.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, r.gift_name.data(), static_cast<int>(r.gift_name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 7, r.count);
    sqlite3_bind_int64(insert, 8, r.diamonds);
    sqlite3_bind_int64(insert, 9, r.received_at);
    sqlite3_bind_blob(insert, 10, r.payload.data(), static_cast<int>(r.payload.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  g_bare_rate[mode.name].push_back(
      per_second(static_cast<double>(st.iterations()), std::chrono::steady_clock::now() - started));
  sqlite3_finalize(insert);
  st.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// "--rounds=N" (default 5), taken out of the arguments before the benchmark
// library reads them.
int take_rounds(int& argc, char** argv) {
  int rounds = 5;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--rounds=")) {
      rounds = std::max(1, std::atoi(arg.c_str() + 9));
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  return rounds;
}

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
  using namespace velmo;
  // Each round runs every mode's road and then its bare inserts, so that both
  // sides of a ratio meet the machine in the same state; the ratio printed is
  // that of the medians over the rounds.
  const int rounds = take_rounds(argc, argv);
  for (int round = 1; round <= rounds; ++round) {
    for (const auto& mode : kModes) {
      const std::string suffix = std::string(mode.name) + "/round:" + std::to_string(round);
      benchmark::RegisterBenchmark(("Road/" + suffix).c_str(), BM_Road, mode)
          ->Iterations(mode.events)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      // As many rows as the road stored (its joins store none).
      const int rows = mode.events * 17 / 20;
      benchmark::RegisterBenchmark(("BareInsert/" + suffix).c_str(), BM_BareInsert, mode)
          ->Iterations(rows)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& mode : kModes) {
    const auto road = g_road_rate.find(mode.name);
    const auto bare = g_bare_rate.find(mode.name);
    if (road == g_road_rate.end() || bare == g_bare_rate.end()) continue;
    const double r = median(road->second), b = median(bare->second);
    std::printf("%-24s road %8.0f entries/s  bare %8.0f rows/s  road / bare %.2f  (medians of %zu rounds; rounds:",
                mode.name, r, b, r / b, std::min(road->second.size(), bare->second.size()));
    for (std::size_t i = 0; i < road->second.size() && i < bare->second.size(); ++i)
      std::printf(" %.2f", road->second[i] / bare->second[i]);
    std::printf(")\n");
  }
  return 0;
}
