#pragma once
// The AI classifier's queue of unprefixed comments: a cheap pre-filter, and
// adding, emptying and taking batches under the queue's own lock. A broken
// lock makes all three do nothing.
#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "song_requests/song_requests_state.h"

namespace velmo {

inline constexpr std::size_t kSongRequestAiQueueLimit = 200;

// Refuses texts (trimmed) under 2 or over 100 bytes, over 12 words, with
// "http://" or "https://", without a letter or digit, or that are one of the
// common greetings.
bool song_request_ai_candidate_allowed(std::string_view text);

// Appends a copy of the feed entry unless one with an equal "seq" (or, both
// without one) is queued; drops the oldest beyond 200.
void add_song_request_ai_entry(SongRequestsState& songs, const nlohmann::json& entry);
void empty_song_request_ai_queue(SongRequestsState& songs);
// Removes and answers the oldest `limit` entries.
std::vector<nlohmann::json> take_song_request_ai_batch(SongRequestsState& songs, std::size_t limit);

}  // namespace velmo
