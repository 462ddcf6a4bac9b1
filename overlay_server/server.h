#pragma once
// The local overlay server: a loopback HTTP/1.1 server that serves the
// embedded pages, the JSON API under "/api/" and the overlay package pages to
// OBS browser sources and the program's own pages. A few threads accept every
// connection and read request heads without blocking, so idle and slow
// clients cost a socket and a few hundred bytes each, not a thread; Host and
// Origin are checked as soon as the head is there. A request answered from
// memory (a page, OPTIONS, the runtime-client list) is answered on the thread
// that read it; any other goes to one of 48 worker threads, where its route
// may wait on the database, a file or another service.
// Past 4096 open connections the next one is told 503
// {"error":"overlay-server-busy"} at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app.h"
#include "routes/local_http.h"
#include "store/desktop_error.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo {

struct OverlayServerConfig {
  std::string host = "127.0.0.1";
  std::uint16_t port = 18991;  // 0 picks a free port (tests)
  std::string overlay_host_name;
  std::string window_page_origin;
  std::chrono::milliseconds read_timeout{2000};       // each read of a request
  std::chrono::milliseconds request_deadline{10000};  // the whole request
  std::chrono::milliseconds send_timeout{10000};      // the whole reply
  std::int64_t max_connections = 4096;                // open at once, reading or being served
  int workers = 48;                                   // requests served at once
  int io_threads = 4;                                 // threads that accept and read heads
  const EmbeddedPageTable* pages = nullptr;           // nullptr: the program's own table
  // The overlay package shell page for GET "/overlay/package/..."; nothing
  // when it does not handle the request.
  std::function<std::optional<LocalHttpResponse>(platform::App&, const LocalHttpRequest&)> package_shell;
};

// The configuration of this build (port, host name, read time-out).
OverlayServerConfig overlay_server_config();

struct OverlayServerContext;

// A running server, owned by whoever started it. Stopping closes the listener
// and every connection still being read, and waits for the requests being
// served to finish; the handle's destruction stops it too.
class OverlayServerHandle {
 public:
  explicit OverlayServerHandle(std::shared_ptr<OverlayServerContext> ctx);
  ~OverlayServerHandle();
  OverlayServerHandle(const OverlayServerHandle&) = delete;
  OverlayServerHandle& operator=(const OverlayServerHandle&) = delete;
  // The bound port once listening, or nothing when binding failed.
  std::optional<std::uint16_t> wait_listening();
  void stop();

 private:
  std::shared_ptr<OverlayServerContext> ctx_;
};

// Starts the server thread and returns at once with its handle. Fails with
// "failed to spawn thread" only. Raises the process's soft limit of open
// files so that the connections fit.
DResult<std::unique_ptr<OverlayServerHandle>> run_overlay_server(platform::App& app, OverlayServerConfig config);

}  // namespace velmo
