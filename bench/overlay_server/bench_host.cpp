// Runs the local overlay server on a given port with the bench page table and
// a throw-away data folder, writes the bench page's bytes to a file (so a peer
// server can serve the same bytes), and serves until SIGINT or SIGTERM.
//
//   overlay_server_bench_host PORT DATA_DIR PAGE_COPY
#include <openssl/rand.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "overlay_server/api_table.h"
#include "overlay_server/local_server_state.h"
#include "overlay_server/server.h"
#include "store/data_dir.h"
#include "store/db.h"
#include "store/store_state.h"

namespace velmo::bench {
const EmbeddedPageTable& pages();
}

int main(int argc, char** argv) {
  using namespace velmo;
  if (argc != 4) {
    std::cerr << "usage: overlay_server_bench_host PORT DATA_DIR PAGE_COPY\n";
    return 2;
  }
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

  const std::filesystem::path dir = argv[2];
  std::filesystem::create_directories(dir);
  auto db = init_db(dir / "velmo.db");
  if (!db) {
    std::cerr << db.error().display() << "\n";
    return 1;
  }
  Cipher cipher;
  RAND_bytes(cipher.key.data(), static_cast<int>(cipher.key.size()));
  platform::App app;
  auto store = std::make_shared<StoreState>(std::move(*db), dir, cipher);
  app.manage(store);
  app.manage(std::make_shared<LocalServerState>());
  install_local_server_routes(app, store, nullptr, nullptr);

  const auto* page = find_embedded_page(bench::pages(), "overlay/chat.html");
  std::ofstream(argv[3], std::ios::binary) << *decompress_embedded_page(*page);

  OverlayServerConfig config = overlay_server_config();
  config.port = static_cast<std::uint16_t>(std::stoi(argv[1]));
  config.pages = &bench::pages();
  auto server = run_overlay_server(app, config);
  if (!server || !(*server)->wait_listening()) {
    std::cerr << "cannot listen on port " << argv[1] << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;
  int sig = 0;
  sigwait(&sigs, &sig);
  (*server)->stop();
  return 0;
}
