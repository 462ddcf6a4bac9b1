#pragma once
// The AI classifier worker: every five seconds it takes up to 20 queued
// comments, asks the classifier which are song titles, and adds the
// confident answers to the playlist as candidates.
#include <memory>
#include <stop_token>

#include "platform/app.h"
#include "platform/clock.h"
#include "song_requests/song_requests_state.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::size_t kSongRequestAiBatchLimit = 20;
inline constexpr double kSongRequestAiThreshold = 0.75;

// One cycle; every failure inside it ends the cycle silently. A stop request
// ends it before the batch is taken and gives up a classifier call in flight.
void process_song_request_ai_batch(StoreState& store, SongRequestsState& songs, const std::stop_token& stop = {});

// The worker's loop: wait 5 s on `clock`, then one cycle on the records
// (skipped once they are gone), until `stop` is requested.
void run_song_request_ai_worker(Clock& clock, const std::weak_ptr<StoreState>& store,
                                const std::weak_ptr<SongRequestsState>& songs, const std::stop_token& stop);

// Starts the worker on a thread owned by the song requests' threads record
// (song_request_threads.h), on the application's clock and its registered
// records; "failed to spawn thread" when no thread can be had.
DResult<void> start_song_request_ai_worker(platform::App& app);

}  // namespace velmo
