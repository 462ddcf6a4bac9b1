#pragma once
// The live client's I/O thread. Every stream's connection task runs on it:
// a socket's completions are handled on the thread that waited for them,
// where on a shared thread pool every read, write and timer completion would
// hop from thread to thread (each hop a sleep and a wake-up that cost more
// than the read itself).
#include <optional>

#include <boost/asio/any_io_executor.hpp>

namespace harbex_live {

// The I/O thread's executor, the thread started on first use; none when no
// thread can be started (the caller then keeps to its own executor).
std::optional<boost::asio::any_io_executor> live_io_executor();

}  // namespace harbex_live
