/*
 * Starts a tinyproxy process and ties its life to an object. The constructor writes a
 * configuration into its own temporary directory, spawns the program and probes the port until it
 * answers, trying again on another port if that fails; the destructor ends the process and removes
 * the directory. Failure to find or start the program isn't thrown but shows as `running()` being
 * false, so callers must check that before using the port.
 */
#include "tests/fakes/live/tinyproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; it passes our environment on to the child.
extern char** environ;

namespace velmo::fakes {

namespace {

// Binding to port 0 makes the kernel pick a free port, which `getsockname` then reads back. The
// socket is closed again, so another process may take the port before the proxy binds it.
std::uint16_t free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

bool accepts(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::string find_tinyproxy() {
  for (const char* p : {"/usr/bin/tinyproxy", "/usr/sbin/tinyproxy", "/usr/local/bin/tinyproxy"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

}  // namespace

TinyProxy::TinyProxy(const std::vector<std::pair<std::string, std::uint16_t>>& upstreams) {
  std::random_device rd;
  // The process id and a random number keep parallel test runs out of each other's directories.
  dir_ = std::filesystem::temp_directory_path() /
         ("velmo-tinyproxy-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  std::string binary = find_tinyproxy();
  if (binary.empty()) return;

  // A port that was free a moment ago; tried again with another if taken.
  for (int round = 0; round < 5 && !ready_; ++round) {
    port_ = free_port();
    std::ofstream conf(dir_ / "tinyproxy.conf");
    conf << "Port " << port_ << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nConnectPort 443\n"
         << "LogLevel Info\nLogFile \"" << (dir_ / "tinyproxy.log").string() << "\"\n";
    for (const auto& [host, port] : upstreams) conf << "Upstream http 127.0.0.1:" << port << " \"" << host << "\"\n";
    // Flushes the configuration to disk before the child reads it.
    conf.close();

    std::string conf_path = (dir_ / "tinyproxy.conf").string();
    // "-d" keeps tinyproxy in the foreground, so the spawned pid is the proxy itself and can be
    // signalled and waited for.
    char* argv[] = {binary.data(), const_cast<char*>("-d"), const_cast<char*>("-c"), conf_path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out_path = (dir_ / "stdout.log").string();
    // Both output streams append to one file, so they don't overwrite each other or an earlier
    // round's output.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return;
    pid_ = pid;
    // Up to 200 probes 10 ms apart give the proxy roughly two seconds in each round.
    for (int i = 0; i < 200; ++i) {
      if (accepts(port_)) {
        ready_ = true;
        break;
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // it gave up (port taken?)
        // The call has already reaped the child. Forgetting the pid keeps later code from
        // signalling an unrelated process that reuses the number.
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still alive but never answered: it is ended and reaped, so the next round doesn't leave a
    // second proxy behind.
    if (!ready_ && pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
}

// Waits for the process to exit before removing the directory, since its log files are there. The
// error code overload keeps a failed removal from throwing out of the destructor.
TinyProxy::~TinyProxy() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TinyProxy::log() const {
  std::ifstream in(dir_ / "tinyproxy.log");
  std::stringstream ss;
  ss << in.rdbuf();
  std::ifstream out(dir_ / "stdout.log");
  ss << out.rdbuf();
  return ss.str();
}

}  // namespace velmo::fakes
