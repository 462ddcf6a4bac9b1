/*
 * Starts, tracks and ends background threads through one list kept with the application. Each
 * thread sets its `done` flag as its last step, and the next start drops the flagged ones.
 */
#include "song_requests/song_request_threads.h"

#include <system_error>
#include <utility>

namespace velmo {

SongRequestThreads::~SongRequestThreads() {
  // Only the requests are made here; the joins follow when `running` is destroyed after this body.
  if (auto threads = running.lock_unless_broken()) {
    for (auto& t : **threads) t.thread.request_stop();
  }
}

DResult<void> start_song_request_thread(platform::App& app, std::function<void(std::stop_token)> work) {
  auto owner = app.state_or_default<SongRequestThreads>();
  auto threads = owner->running.lock(kSongRequestThreadsLockFailed);
  if (!threads) return fail(threads.error());
  // Erasing a jthread joins it, which is short here because the flag is set after the work has
  // returned.
  std::erase_if(**threads, [](const SongRequestThread& t) { return t.done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::jthread thread([work = std::move(work), done](const std::stop_token& stop) {
      work(stop);
      done->store(true);
    });
    (*threads)->push_back(SongRequestThread{std::move(done), std::move(thread)});
  } catch (const std::system_error&) {
    return fail("failed to spawn thread");
  }
  return {};
}

void stop_song_request_threads(platform::App& app) {
  auto owner = app.state<SongRequestThreads>();
  if (!owner) return;
  // Declared outside the lock's scope, so the joins happen after its release.
  std::list<SongRequestThread> ending;
  if (auto threads = owner->running.lock_unless_broken()) {
    for (auto& t : **threads) t.thread.request_stop();
    ending.swap(**threads);
  }
  // Joined here, outside the lock, as `ending` goes.
}

}  // namespace velmo
