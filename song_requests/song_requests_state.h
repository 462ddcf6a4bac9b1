#pragma once
// The song requests' state record: the comments waiting for the
// song-request classifier, the locks that keep concurrent changes of the
// stored song-request documents from overwriting each other, and those
// documents as last read.
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "song_requests/song_request_records.h"
#include "store/guarded.h"
#include "store/kv_store.h"

namespace velmo {

// The playlist as it was last stored or read: the row's sealed bytes, the
// playlist they hold, and the stored text of each of its items and of each
// item's requesters (once it was stored from here). A chat request changes
// one item of a playlist that may hold thousands of requesters, and adds one
// requester to it; with this, the rest is neither opened nor written out
// again.
struct KeptSongRequestStore {
  std::vector<std::uint8_t> sealed;
  std::shared_ptr<const SongRequestStore> store;
  std::vector<std::string> item_texts;                    // empty, or one per item of `store`
  std::vector<std::vector<std::string>> requester_texts;  // as `item_texts`, one per requester
};

// Feed entries waiting for the AI classifier, oldest first (at most 200),
// with the "seq" members of those queued, so that the duplicate check of a
// new entry (one for every chat entry) need not visit every queued one.
struct SongRequestAiQueue {
  std::deque<nlohmann::json> entries;
  std::multiset<nlohmann::json> seqs;  // of the entries that have one
  std::size_t without_seq = 0;         // entries that have none
  std::size_t size() const { return entries.size(); }
};

inline constexpr const char* kSongRequestPlaylistLockFailed = "Song request playlist lock failed.";
inline constexpr const char* kSongRequestSettingsLockFailed = "Song request settings lock failed.";

// The turn to change the settings document. It holds no data: its lock is
// held across a whole read-change-store, while readers take only the kept
// settings' own lock, so a chat entry never waits for a key test.
struct SongRequestSettingsTurn {};

struct SongRequestsState {
  Guarded<SongRequestAiQueue> song_request_ai_queue;
  // The playlist as last stored or read here. Its lock is held across every
  // load-change-save of the playlist document, so that a parser add, a
  // playlist action and a delayed test removal never start from the same
  // stored document and drop each other's change.
  Guarded<std::optional<KeptSongRequestStore>> kept_playlist;
  // Held across every read-change-store of the settings document; taken
  // before `kept_settings`, never while holding it.
  Guarded<SongRequestSettingsTurn> settings_turn;
  // The settings as last read (the stored members over the defaults): they
  // are read for every chat entry.
  Guarded<std::optional<KeptDocument>> kept_settings;
};

}  // namespace velmo
