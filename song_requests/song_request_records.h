#pragma once
// The song-request playlist document ("song_requests" / "state"): the store,
// its requested songs and the viewers who asked for them, with their written
// form and their strict reading rules.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

// Title and artist are stored with at most this many characters.
inline constexpr std::size_t kSongRequestTitleChars = 120;

struct SongRequestRequester {
  std::string username;
  std::string display_name;
  std::string profile_image_url;
  std::int64_t requested_at = 0;

  bool operator==(const SongRequestRequester&) const = default;
};

struct SongRequestItem {
  std::string id;
  std::string title;
  std::string artist;
  std::string normalized_title;  // the matching key; equal keys merge
  std::vector<SongRequestRequester> requesters;
  std::int64_t request_count = 0;
  std::string source;  // "prefix", "ai", "manual" (or what a page sent)
  std::string status;  // "waiting", "candidate", "active", "skipped", "completed"
  std::optional<double> confidence;
  std::string original_comment;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  bool operator==(const SongRequestItem&) const = default;
};

struct SongRequestStore {
  std::int64_t seq = 0;  // raised for every new entry, used in its id
  std::vector<SongRequestItem> items;
  std::int64_t updated_at = 0;
};

// Written with sorted keys; an absent confidence is written as null.
nlohmann::json to_json(const SongRequestRequester& requester);
nlohmann::json to_json(const SongRequestItem& item);
// The item with an empty "requesters" list, written as `to_json` writes it.
nlohmann::json to_json_without_requesters(const SongRequestItem& item);
nlohmann::json to_json(const SongRequestStore& store);

// Reads a stored document: every member required except "confidence" (null,
// missing or any number), texts must be texts, integers signed 64-bit JSON
// integers, lists lists; a record may also be a list of exactly its members
// in declaration order. Anything else makes the whole document unreadable.
std::optional<SongRequestStore> read_song_request_store(const nlohmann::json& value);

}  // namespace velmo
