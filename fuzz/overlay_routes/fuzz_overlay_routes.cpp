// Arbitrary bytes as one request to the local server's route layer: read,
// routed (JSON bodies, the sealed store in a temporary data folder, the live
// feed, the overlay package routes with one package installed in that folder),
// answered and written; a GET outside "/api/" goes to the package shell page.
// Routes that reach outside the machine (the sound proxy, connecting to a live
// room, the package sync and the release check) are left out: the fuzzer must
// never send traffic anywhere.
#include <openssl/rand.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game_dock/game_dock_state.h"
#include "live/live_state.h"
#include "overlay_server/api_table.h"
#include "overlay_server/local_api.h"
#include "overlay_server/local_server_state.h"
#include "overlay_server/reply_writer.h"
#include "overlay_server/request_reader.h"
#include "packages/installed_catalog.h"
#include "packages/package_routes.h"
#include "packages/package_shell_page.h"
#include "store/db.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "store/store_state.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// One package as an install leaves it: its files in the package folder and
// its record in the stored catalog.
void install_package(velmo::StoreState& store, const std::filesystem::path& data_dir) {
  const std::filesystem::path folder = data_dir / "cache" / "overlay-packages" / "neon" / "1.0";
  const std::pair<const char*, const char*> files[] = {
      {"index.html", "<html><head><title>neon</title></head><body><script src=\"app.js\"></script></body></html>"},
      {"app.js", "fetch('data.json')"},
      {"data.json", "{\"colour\":\"#ff00aa\"}"},
      {"pages/b.html", "<p>b</p>"},
  };
  nlohmann::json listed = nlohmann::json::array();
  for (const auto& [path, text] : files) {
    std::filesystem::create_directories((folder / path).parent_path());
    std::ofstream(folder / path, std::ios::binary) << text;
    listed.push_back({{"path", path}, {"sha256", velmo::sha256_hex(text)}});
  }
  const nlohmann::json payload{{"packageId", "neon"}, {"version", "1.0"}, {"entry", "index.html"}, {"files", listed}};
  const nlohmann::json record{{"packageId", "neon"}, {"version", "1.0"},        {"entry", "index.html"},
                              {"manifest", payload}, {"kind", "overlay-theme"}, {"cachePath", folder.string()}};
  check(velmo::kv_set(store, velmo::kOverlayPackagesNamespace, velmo::kOverlayPackageCatalogKey,
                      nlohmann::json{{"catalogVersion", "c1"}, {"lastCheckedAt", 0}, {"packages", {record}}})
            .has_value());
}

struct Program {
  std::filesystem::path dir;
  std::unique_ptr<velmo::platform::App> app;
  std::shared_ptr<velmo::StoreState> store;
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
    auto store = std::make_shared<velmo::StoreState>(std::move(*db), prog->dir, cipher);
    install_package(*store, prog->dir);
    prog->app->manage(store);
    prog->app->manage(std::make_shared<velmo::LocalServerState>());
    auto live = std::make_shared<velmo::LiveState>(velmo::TikTokNativeState{});
    prog->app->manage(live);
    auto game_dock = std::make_shared<velmo::GameDockState>();
    prog->app->manage(game_dock);
    prog->store = store;
    velmo::install_local_server_routes(*prog->app, store, live, game_dock);
    velmo::add_overlay_package_routes(*prog->app, store, velmo::ReleaseCheckDefaults{"0.1.15", "linux", "x64"});
    check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, prog->pipe) == 0);
    return prog;
  }();
  return *p;
}

bool reaches_outside(const velmo::LocalHttpRequest& r) {
  return r.path == "/api/notif-sound/proxy" || r.path == "/api/tiktok/connect" ||
         r.path == "/api/overlay-packages/sync" || r.path == "/api/releases/latest";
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
  auto reply = velmo::local_api_response(*prog.app, *request);
  // Every "/api/" path has an answer (the server's 404 where the route gave
  // none), and nothing else is the API's.
  const bool api = request->path.starts_with("/api/");
  if (!reply && api && request->method != "OPTIONS") reply = velmo::api_not_found_response();
  check(reply.has_value() == (api || request->method == "OPTIONS"));
  if (!reply && request->method == "GET")
    reply = velmo::local_overlay_package_shell_response(*prog.store, *prog.app, *request);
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
