#include "harbex_live/src/lib/live_io.h"

#include <system_error>
#include <thread>

#include <openssl/ssl.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace asio = boost::asio;

namespace harbex_live {

namespace {

// Made on the first connection, after the TLS library is initialised, so that
// at exit it is destroyed before the TLS library's own clean-up runs: the
// thread is stopped and joined, and what still waits on it (the tasks of
// streams that were never dropped) is destroyed with the context.
class LiveIo {
 public:
  LiveIo() {
    try {
      thread_ = std::thread([this] { io_.run(); });
    } catch (const std::system_error&) {
      // No thread to be had: connections use their caller's executor.
    }
  }
  ~LiveIo() {
    if (!thread_.joinable()) return;
    guard_.reset();
    io_.stop();
    thread_.join();
  }
  LiveIo(const LiveIo&) = delete;
  LiveIo& operator=(const LiveIo&) = delete;

  std::optional<asio::any_io_executor> executor() {
    if (!thread_.joinable()) return std::nullopt;
    return asio::any_io_executor(io_.get_executor());
  }

 private:
  asio::io_context io_{1};
  asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(io_);
  std::thread thread_;
};

}  // namespace

std::optional<asio::any_io_executor> live_io_executor() {
  OPENSSL_init_ssl(0, nullptr);
  static LiveIo io;
  return io.executor();
}

}  // namespace harbex_live
