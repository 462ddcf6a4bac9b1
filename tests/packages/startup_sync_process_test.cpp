// The real program started against the loopback cloud stand-in: the start-up
// sync runs the release check, the remote configuration sync and the package
// sync in that order and logs what each answered.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/fakes/cloud/cloud_server.h"
#include "tests/packages/package_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using testing::CloudReply;

// A loopback port that was free a moment ago.
int free_port() {
  // The port in the address stays zero, so bind lets the system choose a free one and getsockname
  // reads back which it was.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The socket address holds the port in network byte order.
  return ntohs(addr.sin_port);
}

TEST(StartupSyncProcessTest, RunsTheThreeStepsAgainstTheConfiguredCloud) {
  testing::TempDir tmp;
  testing::FakeCloud cloud;
  const auto neon = testing::make_test_package("neon", "1.0", {{"index.html", "<p>neon</p>"}}, "/dl/neon.zip");
  cloud.set("/dl/neon.zip", CloudReply{200, "OK", {}, neon.zip});
  cloud.set("/api/overlay-packages/catalog",
            CloudReply{200, "OK", {}, json{{"catalogVersion", "c7"}, {"packages", {neon.entry}}}.dump()});
  cloud.set("/api/releases/latest", CloudReply{200, "OK", {}, R"({"version":"9.9.9"})"});
  cloud.set("/config.json", CloudReply{200, "OK", {{"ETag", "\"e1\""}}, R"({"configVersion":"r3","themes":[]})"});

  const auto data = tmp.path / "data";
  // All directories lie in the temporary folder, which keeps the run away from the user's own
  // data. The public key belongs to the test signer; without it the package entry would not
  // verify.
  auto p = testing::start_process({VELMO_PROGRAM}, {{"VELMO_APP_DATA_DIR", data.string()},
                                                    {"HOME", tmp.path.string()},
                                                    {"XDG_RUNTIME_DIR", tmp.path.string()},
                                                    {"VELMO_LOCAL_PORT", std::to_string(free_port())},
                                                    {"VELMO_CLOUD_BASE_URL", cloud.base_url()},
                                                    {"VELMO_PACKAGE_PUBLIC_KEY", testing::test_public_key_hex()},
                                                    {"VELMO_REMOTE_CONFIG_URL", cloud.url("/config.json")}});
  // The package sync is the last step, so its log line shows that the other two are over.
  ASSERT_TRUE(testing::read_stderr_until(p, "Start-up sync: overlay packages:", 60s)) << p.err;
  // The awaited text ends before the JSON that follows it, so the test reads on to the end of the
  // line before it stops the program.
  ASSERT_TRUE(testing::read_stderr_until(p, "\n", 5s));
  testing::signal_process(p, SIGTERM);
  // Exit code 0 shows that the program handled SIGTERM and shut down by itself.
  EXPECT_EQ(testing::wait_process(p, 20s), 0) << p.err;

  const auto release = p.err.find("Start-up sync: release check: ok");
  const auto config = p.err.find(
      R"(Start-up sync: remote configuration: {"checked":true,"changed":true,"source":"remote","config_version":"r3",)");
  const auto packages = p.err.find(
      R"(Start-up sync: overlay packages: {"checked":true,"changed":true,"source":"remote","catalog_version":"c7",)");
  // These have to come before the order checks: npos is the largest value, so a missing package
  // line would otherwise pass as the last one.
  ASSERT_NE(release, std::string::npos) << p.err;
  ASSERT_NE(config, std::string::npos) << p.err;
  ASSERT_NE(packages, std::string::npos) << p.err;
  EXPECT_LT(release, config);
  EXPECT_LT(config, packages);

  const auto requests = cloud.requests();
  // Three steps make four requests, because the package sync fetches the catalog and then the
  // archive. The exact count also rules out repeated requests.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].path, "/api/releases/latest");
  EXPECT_NE(requests[0].query.find("platform=linux"), std::string::npos);
  EXPECT_EQ(requests[1].path, "/config.json");
  EXPECT_EQ(requests[2].path, "/api/overlay-packages/catalog");
  EXPECT_EQ(requests[3].path, "/dl/neon.zip");
  EXPECT_TRUE(fs::exists(data / "cache" / "overlay-packages" / "neon" / "1.0" / "index.html"));
}

}  // namespace
}  // namespace velmo
