#pragma once
// Where the live client's blocking HTTP requests run: each on a thread of its
// own, so the caller's coroutine only waits. Two lifetimes are guarded here:
// - the caller's execution context may be torn down while a request still
//   runs; its completion is then disowned, never posted to a freed executor;
// - no request thread outlives the process's own clean-up: at exit running
//   requests are aborted and their threads joined before the TLS library
//   tears itself down.
#include <functional>
#include <memory>

#include <boost/asio/any_io_executor.hpp>

#include "harbex_live/src/http/client.h"

namespace harbex_live {

// Runs `body` on a request thread, then `deliver` (which hands the result to
// the waiting coroutine through `executor`) unless that executor's context
// has shut down meanwhile. `abort` is raised when the process exits.
// Call only after libcurl's global initialisation.
void start_request_thread(const boost::asio::any_io_executor& executor, std::shared_ptr<AbortSignal> abort,
                          std::move_only_function<void()> body, std::move_only_function<void()> deliver);

}  // namespace harbex_live
