#include "live/live_session_task.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "harbex_live/src/gift_streak.h"
#include "harbex_live/src/lib/tiktok_live.h"
#include "live/tiktok_connection.h"
#include "live/tiktok_event_mapping.h"

namespace velmo {

namespace {

using namespace std::chrono_literals;
using harbex_live::TikTokLiveEvent;

std::atomic<int> g_running{0};

// Counted from the start (before the task first runs) to its end.
struct RunningTask {
  RunningTask() = default;
  ~RunningTask() { g_running.fetch_sub(1); }
  RunningTask(const RunningTask&) = delete;
  RunningTask& operator=(const RunningTask&) = delete;
};

// What the state keeps of a running connection: dropping it stops the
// connection at once (the task then finds its stream ended).
std::shared_ptr<void> connection_handle(harbex_live::TikTokLiveStopHandle stop) {
  auto* held = new harbex_live::TikTokLiveStopHandle(std::move(stop));
  return std::shared_ptr<void>(held, [](void* p) {
    auto* handle = static_cast<harbex_live::TikTokLiveStopHandle*>(p);
    handle->stop();
    delete handle;
  });
}

boost::asio::awaitable<void> live_session(platform::App& app, std::string username, std::uint64_t generation) {
  RunningTask running;

  // The application's options for the live client.
  auto builder = harbex_live::TikTokLive::builder(username);
  builder.language("id").region("ID").http_timeout(15s).heartbeat_interval(10s).stale_timeout(90s).max_retries(8);
  if (auto override_settings = app.state<LiveServiceOverride>()) builder.service(override_settings->service);

  // Connect; a failure is shown for the current generation only.
  auto stream = co_await builder.connect();
  if (!stream) {
    set_tiktok_connect_failed(app, generation, stream.error().to_string());
    co_return;
  }
  // Kept with the state so that a disconnect or a newer connect stops it at
  // once; a task retired while connecting stops it here.
  attach_live_connection(app, generation, connection_handle(stream->stop_handle()));

  // The events, one at a time, in arrival order. The streak tracker lives
  // as long as this task: a Connected event also follows every reconnection,
  // and a streak that goes on across one must not count its gifts again.
  bool connected_before = false;
  std::optional<std::string> last_reason;
  harbex_live::GiftStreakTracker streaks;
  while (std::optional<TikTokLiveEvent> event = co_await stream->next_event()) {
    if (!is_tiktok_generation_active(app, generation)) break;
    std::optional<std::int32_t> increment;
    if (event->is<TikTokLiveEvent::Connected>()) {
      connected_before = true;
    } else if (auto* disconnected = event->get_if<TikTokLiveEvent::Disconnected>()) {
      last_reason = disconnected->reason;
    } else if (auto* gift = event->get_if<TikTokLiveEvent::Gift>()) {
      increment = streaks.process(gift->message).delta;
    }
    handle_tiktok_event(app, std::move(*event), generation, increment);
  }

  // The end of the stream, for this generation only; the stream is
  // dropped on leaving, which stops the connection task.
  set_tiktok_stream_closed(app, generation, connected_before, last_reason);
}

}  // namespace

void start_live_session_task(platform::App& app, std::string username, std::uint64_t generation) {
  g_running.fetch_add(1);
  boost::asio::co_spawn(app.runtime().get_executor(), live_session(app, std::move(username), generation),
                        boost::asio::detached);
}

int live_session_tasks_running() { return g_running.load(); }

}  // namespace velmo
