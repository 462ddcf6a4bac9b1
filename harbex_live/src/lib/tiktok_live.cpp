/*
 * Builds a configuration, opens a live stream from it and hands out the stream's events one by
 * one. connect() looks up the room, creates the shared task, queues the first event and starts the
 * connection coroutine, which from then on talks to the stream through the task's channel.
 * next_event() takes entries from that channel and decodes them on the consumer's side. The stream
 * and its stop handles refer to the same task, and destroying or replacing the stream stops it.
 */
#include "harbex_live/src/lib/tiktok_live.h"

#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>

#include "harbex_live/src/diag.h"
#include "harbex_live/src/http/api.h"
#include "harbex_live/src/http/ua.h"
#include "harbex_live/src/lib/live_io.h"
#include "harbex_live/src/lib/live_task.h"

namespace asio = boost::asio;

namespace harbex_live {

// Does nothing for a handle without a task, such as one taken from a moved-from stream.
void TikTokLiveStopHandle::stop() const {
  if (task_) task_->stop();
}

TikTokLiveStream& TikTokLiveStream::operator=(TikTokLiveStream&& other) noexcept {
  // Without this test, assigning a stream to itself would stop its own task.
  if (this != &other) {
    if (task_) task_->stop();
    task_ = std::move(other.task_);
    ready_ = std::move(other.ready_);
    // The index moves together with the events it points into, and the source starts again at zero
    // to match its emptied list.
    next_ready_ = std::exchange(other.next_ready_, 0);
  }
  return *this;
}

TikTokLiveStream::~TikTokLiveStream() {
  // A moved-from stream has no task, so only the present owner stops it.
  if (task_) task_->stop();
}

asio::awaitable<std::optional<TikTokLiveEvent>> TikTokLiveStream::next_event() {
  // The local copy keeps the channel alive while this coroutine is suspended, even if task_
  // changes meanwhile.
  std::shared_ptr<LiveTask> task = task_;
  // After a stop, events already decoded into ready_ are withheld too.
  if (!task || task->stopped()) co_return std::nullopt;
  // An entry that decodes to two events fills ready_ once: the first call returns index 0, the
  // second skips the loop and returns index 1, and the third finds 2 == 2 and fetches again. As a
  // loop it also passes over an entry that adds no event.
  while (next_ready_ == ready_.size()) {
    ready_.clear();
    next_ready_ = 0;
    bool ended = false;
    std::optional<ChannelEntry> entry = task->channel.try_receive(ended);
    // Awaited only when the channel is empty but not ended, so a queued entry costs no further
    // coroutine.
    if (!entry && !ended) entry = co_await task->channel.receive();
    if (!entry) co_return std::nullopt;
    take_events(std::move(*entry), ready_);
  }
  std::optional<TikTokLiveEvent> event(std::move(ready_[next_ready_++]));
  co_return event;
}

TikTokLiveStopHandle TikTokLiveStream::stop_handle() const { return TikTokLiveStopHandle(task_); }

// Like the setters below, replaces the earlier value without checking it and returns the builder
// for chaining.
TikTokLiveBuilder& TikTokLiveBuilder::proxy(std::string value) {
  config_.proxy = std::move(value);
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::user_agent(std::string value) {
  config_.user_agent = std::move(value);
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::extra_cookies(std::string value) {
  config_.extra_cookies = std::move(value);
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::language(std::string value) {
  config_.language = std::move(value);
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::region(std::string value) {
  config_.region = std::move(value);
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::http_timeout(Duration value) {
  config_.http_timeout = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::heartbeat_interval(Duration value) {
  config_.heartbeat_interval = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::stale_timeout(Duration value) {
  config_.stale_timeout = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::max_retries(std::uint32_t value) {
  config_.max_retries = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::compress(bool value) {
  config_.compress = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::ws_endpoint(WsEndpoint value) {
  config_.ws_endpoint = value;
  return *this;
}
TikTokLiveBuilder& TikTokLiveBuilder::service(LiveServiceSettings value) {
  config_.service = std::move(value);
  return *this;
}

namespace detail {

asio::awaitable<LiveResult<TikTokLiveStream>> connect_stream(TikTokLiveConfig config) {
  diag(DiagLevel::Info, [&] { return "fetching room id for " + config.username; });
  FetchParams params;
  params.user_agent = config.user_agent;
  params.proxy = config.proxy;
  params.language = config.language;
  params.region = config.region;
  params.timeout = config.http_timeout;
  // Points into this coroutine's own config, which therefore must not be moved from until the
  // fetch is over.
  params.service = &config.service;
  auto room = co_await fetch_room_id(params, config.username);
  if (!room) co_return std::unexpected(room.error());

  // The task runs on the live client's I/O thread, or, without one, on a
  // strand of the caller's executor.
  std::optional<asio::any_io_executor> io = live_io_executor();
  auto caller = co_await asio::this_coro::executor;
  auto task = std::make_shared<LiveTask>(io ? *io : asio::any_io_executor(asio::make_strand(caller)));
  TikTokLiveEvent connected = TikTokLiveEvent::Connected{*room};
  // Queued before the task is spawned, so Connected comes ahead of whatever the task sends.
  if (!task->channel.try_send(std::move(connected))) co_return std::unexpected(TikTokLiveError::connection_closed());
  // The coroutine holds its own reference to the task, so the state outlives the stream for as
  // long as it runs. Being detached, it reports nothing back here.
  asio::co_spawn(task->executor, run_connection_task(task, std::move(config), *room), asio::detached);
  co_return TikTokLiveStream(task);
}

}  // namespace detail

asio::awaitable<LiveResult<TikTokLiveStream>> TikTokLiveBuilder::connect() {
  // The config moves into the coroutine as soon as connect() is called, so the builder may be gone
  // before the result is awaited. The builder is left with moved-from settings and should not
  // connect again.
  return detail::connect_stream(std::move(config_));
}

TikTokLiveBuilder TikTokLive::builder(std::string username) {
  TikTokLiveConfig config;
  config.username = std::move(username);
  // Defaults from the system, which language() and region() can replace before connecting.
  auto [language, region] = system_locale();
  config.language = std::move(language);
  config.region = std::move(region);
  return TikTokLiveBuilder(std::move(config));
}

}  // namespace harbex_live
