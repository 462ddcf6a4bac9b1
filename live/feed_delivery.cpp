#include "live/feed_delivery.h"

#include <optional>
#include <utility>

#include "game_dock/dock_feed_store.h"
#include "live/live_state.h"
#include "live/song_request_hand_off.h"
#include "store/log_file.h"
#include "store/text.h"

namespace velmo {

DockSessionHint read_dock_session_hint(StoreState& store, std::int64_t now) {
  DockSessionHint hint;
  if (auto id = read_active_dock_session_id(store))
    hint.session_id = std::move(*id);
  else
    hint.session_id = "dock-session-" + std::to_string(now);
  if (auto seq = dock_latest_seq_for_session(store, hint.session_id)) hint.latest_seq = *seq;
  return hint;
}

void adopt_dock_session_if_blank(TikTokNativeState& live, const DockSessionHint& hint) {
  if (!trim(live.live_session_key).empty()) return;
  live.live_session_key = hint.session_id;
  if (hint.latest_seq > live.message_seq) live.message_seq = hint.latest_seq;
}

namespace {

std::string failed_store_warning(std::int64_t count, const std::string& detail) {
  return std::to_string(count) + " entri live gagal disimpan ke database lokal. Detail teknis: " + detail;
}

// Nobody waits for a live entry's answer, so a store that failed is logged
// and counted in the status's warning of its live session.
void report_failed_store(platform::App& app, StoreState& store, LiveState& live_state, std::uint64_t generation,
                         std::int64_t seq, const DesktopError& error) {
  const std::int64_t now = now_ms(app.clock());
  (void)append_log_line(store.data_dir / kLogFileName, now,
                        "live feed entry " + std::to_string(seq) + " not stored: " + error.display());
  auto live = live_state.tiktok.lock_unless_broken();
  if (!live || (*live)->generation != generation) return;
  auto& s = **live;
  ++s.failed_stores;
  s.last_warning = failed_store_warning(s.failed_stores, error.display());
  s.updated_at = now;
}

// True when the live session has no key yet (or the lock is broken, in which
// case the entry is dropped anyway).
bool live_session_key_blank(LiveState& live_state) {
  auto live = live_state.tiktok.lock_unless_broken();
  return !live || trim((*live)->live_session_key).empty();
}

}  // namespace

void push_tiktok_message_value(platform::App& app, std::uint64_t generation, const std::string& event_type,
                               const FeedUser* user, const std::string& message, nlohmann::json actions) {
  auto store = app.state<StoreState>();
  auto live_state = app.state<LiveState>();
  if (!store || !live_state) return;

  // The dock session to continue when the live session has no key yet.
  // A key, once set, is never blanked again, so while one is set the reads
  // are skipped; should the key be found blank under the lock without them,
  // the lock is released, the reads are made and numbering starts over.
  std::optional<DockSessionHint> hint;
  if (live_session_key_blank(*live_state)) hint = read_dock_session_hint(*store, now_ms(app.clock()));

  // Numbered and buffered under the lock.
  nlohmann::json entry;
  std::string session_key;
  std::int64_t seq = 0;
  bool record_dock_session = false;
  for (;;) {
    auto live = live_state->tiktok.lock_unless_broken();
    if (!live) return;
    auto& s = **live;
    if (!s.active || s.generation != generation) return;
    if (!hint && trim(s.live_session_key).empty()) {
      live.reset();
      hint = read_dock_session_hint(*store, now_ms(app.clock()));
      continue;
    }
    if (hint) adopt_dock_session_if_blank(s, *hint);
    const std::int64_t now = now_ms(app.clock());
    entry = tiktok_user_value(user, now);
    seq = ++s.message_seq;
    fill_missing_feed_actions(actions);
    entry["seq"] = seq;
    entry["eventType"] = event_type;
    entry["message"] = message;
    entry["actions"] = std::move(actions);
    s.last_message_at = now;
    s.message_count = s.message_seq;
    session_key = s.live_session_key;
    record_dock_session = s.dock_session_recorded != session_key;
    push_bounded(s.messages, entry, kFeedBufferLimit);
    s.updated_at = now;
    break;
  }

  // Delivered after the lock; failures are ignored.
  (void)app.emit_all(kFeedMessageEvent, entry);
  // The record is written when it does not name this session yet; rewriting
  // the same session id and user name for every entry would only renew its
  // time, which nothing reads, at the cost of a second commit per entry.
  if (record_dock_session && write_active_dock_session_id(*store, session_key, "")) {
    if (auto live = live_state->tiktok.lock_unless_broken(); live && (*live)->live_session_key == session_key)
      (*live)->dock_session_recorded = session_key;
  }
  if (auto stored = persist_dock_live_event(*store, session_key, seq, event_type, entry); !stored)
    report_failed_store(app, *store, *live_state, generation, seq, stored.error());
  offer_to_song_requests(app, entry);
}

}  // namespace velmo
