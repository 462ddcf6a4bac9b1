#pragma once
// The song requests' own threads: the AI classifier worker and the test
// trigger's pending removals. One record registered with the application
// owns them; when it goes, or when they are stopped at the program's end,
// every thread is asked to stop and is joined. Their work waits on the
// stop token, so none of them keeps the way out waiting for long.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/app.h"
#include "store/desktop_error.h"
#include "store/guarded.h"

namespace velmo {

inline constexpr const char* kSongRequestThreadsLockFailed = "Song request threads lock failed.";

// One owned thread and whether its work has ended, so that it can be joined
// and let go of once it has.
struct SongRequestThread {
  std::shared_ptr<std::atomic<bool>> done;
  std::jthread thread;
};

struct SongRequestThreads {
  Guarded<std::list<SongRequestThread>> running;

  SongRequestThreads() = default;
  SongRequestThreads(const SongRequestThreads&) = delete;
  SongRequestThreads& operator=(const SongRequestThreads&) = delete;
  SongRequestThreads(SongRequestThreads&&) = delete;
  SongRequestThreads& operator=(SongRequestThreads&&) = delete;
  // Asks every thread to stop before the first is joined, so that none
  // waits for the others' way out.
  ~SongRequestThreads();
};

// Starts `work` on a thread owned by the application's record (registered
// when there is none yet), after letting go of those whose work has ended.
// `work` must not hold the record itself. "failed to spawn thread" when no
// thread can be had.
DResult<void> start_song_request_thread(platform::App& app, std::function<void(std::stop_token)> work);

// Asks every owned thread to stop and joins them all; for the program's end.
void stop_song_request_threads(platform::App& app);

}  // namespace velmo
