/*
 * Reads back what the live handling left behind: window events from the application's journal,
 * rows from the database, and the shared TikTok state. The constructor registers the state with
 * the application, so events handled through the application land in the same state that the
 * readers open. Tests usually begin with a connect, feed events under the generation it returns,
 * and then compare these readings with each other.
 */
#include "tests/live/live_fixture.h"

#include "live/tiktok_connection.h"
#include "store/sealed_payload.h"

namespace velmo::testing {

LiveFixture::LiveFixture() : state(make_test_state(dir.path)) { register_desktop_state(app, state); }

std::vector<nlohmann::json> LiveFixture::emitted(const std::string& name) const {
  std::vector<nlohmann::json> out;
  for (auto& [event, payload] : app.journal().events())
    if (event == name) out.push_back(payload);
  return out;
}

std::vector<StoredRow> LiveFixture::stored_rows() const {
  std::vector<StoredRow> out;
  auto db = state->store.db.lock(kDbLockFailed);
  EXPECT_TRUE(db.has_value());
  if (!db) return out;
  auto st = Statement::prepare((*db)->get(),
                               "SELECT live_session_id, seq, event_type, username, gift_id, gift_name, count, "
                               "diamonds, received_at, payload FROM live_events ORDER BY id");
  EXPECT_TRUE(st.has_value());
  // A step that fails ends the loop just as the last row does, so a read error shows up as missing
  // rows.
  while (st && st->step().value_or(false)) {
    StoredRow r;
    r.session = st->column_text(0);
    r.seq = st->column_int(1);
    r.event_type = st->column_text(2);
    r.username = st->column_text(3);
    r.gift_id = st->column_text(4);
    r.gift_name = st->column_text(5);
    r.count = st->column_int(6);
    r.diamonds = st->column_int(7);
    r.received_at = st->column_int(8);
    // Payloads are stored sealed and are opened with the cipher of the current state. A row that
    // cannot be opened fails the test but stays in the result with a null payload, so the row
    // count remains right.
    auto payload = decrypt_json(state->store.cipher, st->column_blob(9));
    EXPECT_TRUE(payload.has_value());
    if (payload) r.payload = std::move(*payload);
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::pair<std::string, std::int64_t>> LiveFixture::totals(const std::string& session) const {
  std::vector<std::pair<std::string, std::int64_t>> out;
  auto db = state->store.db.lock(kDbLockFailed);
  if (!db) return out;
  auto st = Statement::prepare(
      (*db)->get(), "SELECT event_type, total FROM live_event_totals WHERE live_session_id = ?1 ORDER BY event_type");
  if (!st) return out;
  st->bind(1, session);
  while (st->step().value_or(false)) out.emplace_back(st->column_text(0), st->column_int(1));
  return out;
}

TikTokNativeState LiveFixture::snapshot() const {
  auto lock = state->live.tiktok.lock_unless_broken();
  EXPECT_TRUE(lock.has_value());
  TikTokNativeState copy = **lock;
  // The copy gives up its hold on the connection, so a snapshot kept by a test has no part in the
  // connection's lifetime.
  copy.live_connection.reset();
  return copy;
}

nlohmann::json LiveFixture::status() const {
  auto s = get_tiktok_status(const_cast<platform::App&>(app));
  EXPECT_TRUE(s.has_value());
  return s ? *s : nlohmann::json();
}

std::uint64_t LiveFixture::begin_connect(const std::string& name) {
  auto start = begin_tiktok_connect(app, name);
  EXPECT_TRUE(start.has_value());
  EXPECT_TRUE(start && start->generation.has_value());
  // Returns 0 when the connect failed; the checks above have already marked the test as failed by
  // then.
  return start && start->generation ? *start->generation : 0;
}

}  // namespace velmo::testing
