#pragma once
// The song-request settings document ("song_requests" / "settings"): its
// defaults, the cleaning of page updates, the effective command prefixes,
// the public view the pages see (the AI key masked) and the key removal.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kSongRequestSettingsKey = "settings";
inline constexpr const char* kSongRequestAiModel = "llama-3.1-8b-instant";
// The "app-rules" preference that caps the open playlist entries.
inline constexpr const char* kPlaylistLimitPreference = "song-request-playlist.maxList";
inline constexpr std::uint64_t kDefaultPlaylistLimit = 5;

// The defaults with every stored member put over them (wrong types included,
// unchanged); the defaults when nothing or no object is stored. The stored
// document is opened again only when its row has changed.
DResult<nlohmann::json> song_request_settings(StoreState& store, SongRequestsState& songs);

// The effective "prefixes": texts trimmed, empty ones skipped, lower-cased, at
// most 8; "request", "req" when none remain. Never empty.
std::vector<std::string> song_request_prefixes(const nlohmann::json& settings);

// Whether the setting `name` is the boolean true (every switch counts as on
// only then).
bool song_request_setting_on(const nlohmann::json& settings, const char* name);

// The trimmed "groqApiKey" when it is a text, else the empty text.
std::string song_request_ai_key(const nlohmann::json& settings);

// The playlist cap: the "app-rules" preference, default 5, a stored 0 as 1.
std::uint64_t song_request_playlist_limit(StoreState& store);

// What the pages see: the key only as "hasApiKey" and "maskedApiKey".
nlohmann::json public_song_request_settings(StoreState& store, const nlohmann::json& settings);

// Applies the members a page sent (wrong types ignored, numbers clamped),
// tests the key first when "testConnection" is true (a refused key stores
// nothing), stores the whole document, empties the AI queue unless
// "enabled" is true, and answers the public view.
DResult<nlohmann::json> update_song_request_settings(StoreState& store, SongRequestsState& songs,
                                                     const nlohmann::json& input);

// Forgets the AI key and switches the classifier off; answers the public view.
DResult<nlohmann::json> delete_song_request_ai_key(StoreState& store, SongRequestsState& songs);

}  // namespace velmo
