#pragma once
// The AI classifier worker: every five seconds it takes up to 20 queued
// comments, asks the classifier which are song titles, and adds the
// confident answers to the playlist as candidates.
#include <stop_token>

#include "platform/app.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::size_t kSongRequestAiBatchLimit = 20;
inline constexpr double kSongRequestAiThreshold = 0.75;

// One cycle; every failure inside it ends the cycle silently.
void process_song_request_ai_batch(StoreState& store, SongRequestsState& songs);

// The worker's loop: sleep 5 s on the application's clock, then one cycle,
// until `stop` is requested (the program's worker never stops).
void run_song_request_ai_worker(platform::App& app, const std::stop_token& stop);

// Starts the worker thread, not joined; "failed to spawn thread" when no
// thread can be had.
DResult<void> start_song_request_ai_worker(platform::App& app);

}  // namespace velmo
