#pragma once
// The local server with the whole route table on a free loopback port, and a
// raw client to call it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "overlay_server/api_table.h"
#include "overlay_server/server.h"
#include "tests/overlay_server/raw_client.h"
#include "tests/support/test_desktop_state.h"

namespace velmo {

class ApiHttpTest : public ::testing::Test {
 protected:
  ApiHttpTest() : ApiHttpTest(system_clock()) {}
  // The routes read `clock` as the application's clock.
  explicit ApiHttpTest(Clock& clock) : app(clock, 2), state(testing::make_test_state(dir.path)) {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
      ::unsetenv(v);
    register_desktop_state(app, state);
    install_local_server_routes(app, app.state<StoreState>(), app.state<LiveState>(), app.state<GameDockState>());
    OverlayServerConfig c;
    c.overlay_host_name = "overlay.test";
    start_server(std::move(c));
  }
  ~ApiHttpTest() override { server.reset(); }

  // Stops the server when one runs and starts it with `c` on a free port.
  void start_server(OverlayServerConfig c) {
    server.reset();
    c.port = 0;
    auto s = run_overlay_server(app, std::move(c));
    EXPECT_TRUE(s);
    server = std::move(*s);
    port = server->wait_listening().value_or(0);
  }

  testing::RawReply call(std::string_view method, std::string_view target, std::string_view body = {},
                         std::string_view extra_headers = {}) {
    std::string req(method);
    req += " ";
    req += target;
    req += " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
    if (!body.empty()) req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += extra_headers;
    req += "\r\n";
    req += body;
    return testing::round_trip(port, req);
  }
  static nlohmann::json body_json(const testing::RawReply& r) { return nlohmann::json::parse(r.body, nullptr, false); }
  void write_file(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  testing::TempDir dir;
  platform::App app;
  std::shared_ptr<DesktopState> state;
  std::unique_ptr<OverlayServerHandle> server;
  std::uint16_t port = 0;
};

}  // namespace velmo
