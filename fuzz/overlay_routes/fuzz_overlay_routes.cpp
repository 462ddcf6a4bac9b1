// Arbitrary bytes as one request to the local server's route layer: read,
// routed (JSON bodies, the sealed store in a temporary data folder, the live
// feed), answered and written. Routes that reach outside the machine (the
// sound proxy, connecting to a live room) are left out: the fuzzer must never
// send traffic anywhere.
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "game_dock/game_dock_state.h"
#include "live/live_state.h"
#include "overlay_server/local_api.h"
#include "overlay_server/local_server_state.h"
#include "overlay_server/reply_writer.h"
#include "overlay_server/request_reader.h"
#include "store/db.h"
#include "store/store_state.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Program {
  std::filesystem::path dir;
  std::unique_ptr<velmo::platform::App> app;
  int pipe[2] = {-1, -1};  // the reply is written to pipe[0] and drained from pipe[1]
};

Program& program() {
  static Program* p = [] {
    auto* prog = new Program;
    char tmpl[] = "/tmp/velmo-fuzz-routes-XXXXXX";
    check(::mkdtemp(tmpl) != nullptr);
    prog->dir = tmpl;
    auto db = velmo::init_db(prog->dir / "velmo.db");
    check(db.has_value());
    velmo::Cipher cipher;
    RAND_bytes(cipher.key.data(), static_cast<int>(cipher.key.size()));
    prog->app = std::make_unique<velmo::platform::App>(velmo::system_clock(), 2);
    prog->app->manage(std::make_shared<velmo::StoreState>(std::move(*db), prog->dir, cipher));
    prog->app->manage(std::make_shared<velmo::LocalServerState>());
    prog->app->manage(std::make_shared<velmo::LiveState>(velmo::TikTokNativeState{}));
    prog->app->manage(std::make_shared<velmo::GameDockState>());
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, prog->pipe) == 0);
    return prog;
  }();
  return *p;
}

bool reaches_outside(const velmo::LocalHttpRequest& r) {
  return r.path == "/api/notif-sound/proxy" || r.path == "/api/tiktok/connect";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& prog = program();
  velmo::RequestReader reader;
  if (reader.feed(std::string_view(reinterpret_cast<const char*>(data), size)) != velmo::RequestState::Complete)
    return 0;
  const auto request = reader.take();
  check(request.has_value());
  if (reaches_outside(*request)) return 0;
  const auto reply = velmo::local_api_response(*prog.app, *request);
  // Every "/api/" path has an answer, and nothing else is the API's.
  check(reply.has_value() == (request->path.starts_with("/api/") || request->method == "OPTIONS"));
  if (!reply) return 0;
  check(reply->status >= 200 && reply->status <= 599);
  const std::string head = velmo::local_http_response_head(*reply, {});
  check(head.find("\r\nContent-Length: " + std::to_string(reply->body.size()) + "\r\n") != std::string::npos);
  velmo::write_local_http_response(prog.pipe[0], request->method, *reply, {}, std::chrono::milliseconds(0));
  char buf[65536];
  while (::recv(prog.pipe[1], buf, sizeof buf, MSG_DONTWAIT) > 0) {
  }
  return 0;
}
