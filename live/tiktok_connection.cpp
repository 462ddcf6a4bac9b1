/*
 * Keeps the state of the live connection and moves it through connecting, disconnected and error.
 * Each connect with a usable name and each disconnect raises the generation under the state lock
 * and takes out the running connection; a connect then starts a task that carries the new number.
 * The task's later calls compare that number with the current one and change nothing when it is
 * outdated, so a retired task cannot overwrite newer status. The overloads that take only the
 * application look up its registered state and do the same work.
 */
#include "live/tiktok_connection.h"

#include <utility>

#include "game_dock/dock_feed_store.h"
#include "live/connect_texts.h"
#include "live/live_session_task.h"
#include "live/live_state.h"

namespace velmo {

namespace {

// Starts a new generation under the live-connection lock: `edit` sets the
// state's fields, and the running connection is retired and stopped at once,
// outside the lock. Answers the status after the edit and the new generation.
template <class Edit>
DResult<std::pair<nlohmann::json, std::uint64_t>> next_generation(Clock& clock, LiveState& state, Edit&& edit) {
  std::pair<nlohmann::json, std::uint64_t> answer;
  std::shared_ptr<void> retired_connection;
  {
    auto lock = state.tiktok.lock(kTikTokLockFailed);
    if (!lock) return fail(lock.error());
    auto& s = **lock;
    s.generation += 1;
    // `edit` runs with the lock held and after the generation was raised, so no other thread sees
    // the new number with the old fields.
    edit(s);
    s.updated_at = now_ms(clock);
    // Moving the handle out leaves the state without a connection until the new task attaches its
    // own.
    retired_connection = std::move(s.live_connection);
    answer = {s.status_value(), s.generation};
  }
  // Dropping the last reference runs the handle's deleter, which calls stop() on the live client.
  // Under the lock, each status request would have to wait for that.
  retired_connection.reset();
  return answer;
}

}  // namespace

DResult<nlohmann::json> get_tiktok_status(LiveState& state) {
  auto live = state.tiktok.lock(kTikTokLockFailed);
  if (!live) return fail(live.error());
  return (*live)->status_value();
}

DResult<nlohmann::json> get_tiktok_status(platform::App& app) {
  auto state = app.state<LiveState>();
  // An application without a live state gives the same text as a broken lock, so callers cannot
  // tell the two apart.
  if (!state) return fail(kTikTokLockFailed);
  return get_tiktok_status(*state);
}

DResult<ConnectStart> begin_tiktok_connect(LiveState& state, StoreState* store, Clock& clock,
                                           std::string_view typed_username) {
  ConnectStart start;
  start.username = clean_tiktok_username(typed_username);
  // An unusable name raises no generation, so a connection that is already running goes on. The
  // result is a normal answer with "ok" false, and `generation` stays unset, which keeps
  // start_connect from starting a task.
  if (start.username.empty()) {
    auto status = get_tiktok_status(state);
    start.answer = {
        {"ok", false},
        {"error", kUsernameRequired},
        {"status", status ? std::move(*status) : TikTokNativeState::make_default(now_ms(clock)).status_value()}};
    return start;
  }

  auto next = next_generation(clock, state, [&](TikTokNativeState& s) {
    s.username = start.username;
    s.room_id.clear();
    // The time in milliseconds tells repeated sessions of one streamer apart: "ana" at time 5000
    // gives "ana-5000".
    s.live_session_key = start.username + "-" + std::to_string(now_ms(clock));
    s.status = "connecting";
    s.is_connected = false;
    s.is_connecting = true;
    // Must be set before the task starts, because attach_live_connection and
    // is_tiktok_generation_active both refuse a session that is not active.
    s.active = true;
    s.last_error.clear();
    s.last_warning.clear();
    s.message_count = 0;
    s.join_count = 0;
    s.viewer_count = 0;
    s.total_viewer_count = 0;
    s.last_message_at = 0;
    // The numbering restarts together with the emptied lists below; old entries left in place
    // would share numbers with new ones.
    s.message_seq = 0;
    s.join_seq = 0;
    s.messages.clear();
    s.joins.clear();
    s.dock_session_recorded.clear();
    s.failed_stores = 0;
  });
  if (!next) return fail(next.error());
  auto& [status, generation] = *next;
  start.generation = generation;

  // `key` points into `status`, so it has to be used before `status` is moved into the answer
  // below.
  const auto* key = status.contains("liveSessionKey") && status["liveSessionKey"].is_string()
                        ? &status["liveSessionKey"].get_ref<const std::string&>()
                        : nullptr;
  // The result is dropped on purpose: a failed store write does not stop the connect. The state
  // lock is already released at this point.
  if (store)
    (void)write_active_dock_session_id(*store, key ? *key : std::string(kDefaultDockSessionId), start.username);

  start.answer = {{"ok", true}, {"username", start.username}, {"status", std::move(status)}};
  return start;
}

DResult<ConnectStart> begin_tiktok_connect(platform::App& app, std::string_view typed_username) {
  auto state = app.state<LiveState>();
  if (!state) return fail(kTikTokLockFailed);
  // Without a registered store the pointer is null, and the connect goes ahead without recording
  // the dock session.
  return begin_tiktok_connect(*state, app.state<StoreState>().get(), app.clock(), typed_username);
}

namespace {

DResult<nlohmann::json> start_connect(platform::App& app, DResult<ConnectStart> start) {
  if (!start) return fail(start.error());
  if (start->generation) start_live_session_task(app, start->username, *start->generation);
  return std::move(start->answer);
}

}  // namespace

DResult<nlohmann::json> connect_tiktok(platform::App& app, LiveState& live, StoreState& store,
                                       std::string_view username) {
  return start_connect(app, begin_tiktok_connect(live, &store, app.clock(), username));
}

DResult<nlohmann::json> connect_tiktok(platform::App& app, std::string_view username) {
  return start_connect(app, begin_tiktok_connect(app, username));
}

DResult<nlohmann::json> disconnect_tiktok(LiveState& state, Clock& clock) {
  // The user name, session key, counters and lists are left alone. The generation rises even when
  // nothing is connected.
  auto next = next_generation(clock, state, [](TikTokNativeState& s) {
    s.status = "disconnected";
    s.is_connected = false;
    s.is_connecting = false;
    s.active = false;
    s.room_id.clear();
    s.last_error.clear();
    s.last_warning.clear();
  });
  if (!next) return fail(next.error());
  return std::move(next->first);
}

DResult<nlohmann::json> disconnect_tiktok(platform::App& app) {
  auto state = app.state<LiveState>();
  if (!state) return fail(kTikTokLockFailed);
  return disconnect_tiktok(*state, app.clock());
}

// The answer is only a snapshot, since a disconnect may follow at once. The functions that write
// the state therefore compare the generation again under their own lock. A missing state or broken
// lock counts as inactive, which ends the task's loop.
bool is_tiktok_generation_active(platform::App& app, std::uint64_t generation) {
  auto state = app.state<LiveState>();
  if (!state) return false;
  auto lock = state->tiktok.lock_unless_broken();
  if (!lock) return false;
  return (*lock)->active && (*lock)->generation == generation;
}

void set_tiktok_stream_closed(platform::App& app, std::uint64_t generation, bool connected_before,
                              const std::optional<std::string>& reason) {
  auto state = app.state<LiveState>();
  if (!state) return;
  // A reason given by the client wins over both fixed texts, even if the stream had connected
  // before.
  std::string warning = reason             ? explain_tiktok_connect_error(*reason)
                        : connected_before ? std::string(kStreamEndedText)
                                           : std::string(kStreamClosedBeforeConnectText);
  // Declared outside the locked block so that the handle is dropped, and its stop run, after the
  // lock is released.
  std::shared_ptr<void> ended_connection;
  {
    auto lock = state->tiktok.lock_unless_broken();
    if (!lock) return;
    auto& s = **lock;
    // If task 4 ends after a disconnect raised the generation to 5, its closing report is ignored
    // here.
    if (s.generation != generation) return;
    s.status = "disconnected";
    s.is_connected = false;
    s.is_connecting = false;
    s.active = false;
    s.room_id.clear();
    s.last_warning = std::move(warning);
    s.updated_at = now_ms(app.clock());
    ended_connection = std::move(s.live_connection);
  }
}

// No handle needs releasing here, because the task attaches its connection only after a successful
// connect.
void set_tiktok_connect_failed(platform::App& app, std::uint64_t generation, const std::string& error_text) {
  auto state = app.state<LiveState>();
  if (!state) return;
  std::string explained = explain_tiktok_connect_error(error_text);
  auto lock = state->tiktok.lock_unless_broken();
  if (!lock) return;
  auto& s = **lock;
  if (s.generation != generation) return;
  s.status = "error";
  s.is_connected = false;
  s.is_connecting = false;
  s.active = false;
  s.last_error = std::move(explained);
  s.last_warning.clear();
  s.updated_at = now_ms(app.clock());
}

bool attach_live_connection(platform::App& app, std::uint64_t generation, std::shared_ptr<void> connection) {
  auto state = app.state<LiveState>();
  if (!state) return false;
  std::shared_ptr<void> previous;
  {
    auto lock = state->tiktok.lock_unless_broken();
    if (!lock) return false;
    auto& s = **lock;
    // On refusal the `connection` parameter is destroyed as the call ends, and with the task's
    // handle that stops the connection.
    if (s.generation != generation || !s.active) return false;
    // A handle that was already attached is swapped out and dropped after the locked block.
    previous = std::exchange(s.live_connection, std::move(connection));
  }
  return true;
}

}  // namespace velmo
