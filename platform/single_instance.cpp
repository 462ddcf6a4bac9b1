/*
 * Lets one process per data folder run and passes later launches to it. A file lock decides who is
 * first, and a Unix socket named after the same folder carries the message. The first process
 * keeps the lock and answers on a thread of its own; a later one connects, sends its arguments and
 * working folder as one line of JSON and waits for "ok". The socket folder should come from
 * instance_socket_dir, which checks its owner and mode.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <openssl/sha.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace velmo::platform {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxMessage = std::size_t{64} * 1024;
// Applies to each wait for the socket, not to a whole message.
constexpr int kIoTimeoutMs = 5000;

// Reads errno, so it must be called before anything else can change it.
std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Does the peer on a connected Unix socket run as this user?
bool peer_is_same_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // The kernel supplies these credentials, not the peer. If they cannot be read, the peer counts
  // as another user.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

// An interrupted wait starts again with the full time-out. A hang-up or socket error also gives
// true, and the send or recv that follows then reports it.
bool wait_fd(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    if (!wait_fd(fd, POLLOUT, kIoTimeoutMs)) return false;
    // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
    // error instead of a SIGPIPE that would end the process.
    const auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// One line, without its line feed; nothing on time-out, error or overflow.
std::optional<std::string> read_line(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    if (!wait_fd(fd, POLLIN, kIoTimeoutMs)) return std::nullopt;
    const auto n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    out.append(buf, static_cast<std::size_t>(n));
    // Anything after the line feed is dropped, which suits an exchange of one line each way. The
    // limit is tested afterwards, so a line completed by the chunk that crosses it is still taken.
    if (auto nl = out.find('\n'); nl != std::string::npos) return out.substr(0, nl);
    if (out.size() > kMaxMessage) return std::nullopt;
  }
}

// Resolving links and ".." first gives different spellings of one folder the same key, and so the
// same lock. If that fails, the path is used as given.
std::string folder_key(const fs::path& data_dir) {
  std::error_code ec;
  auto canon = fs::weakly_canonical(data_dir, ec);
  const std::string text = (ec ? data_dir : canon).string();
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // Eight bytes make 16 hex digits (0xa3 becomes "a3"), short enough to leave room in the limited
  // length of a socket path.
  for (int i = 0; i < 8; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

Result<void> check_private_dir(const fs::path& dir, bool require_no_group_access) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link put in the folder's place fails the next test.
  if (::lstat(dir.c_str(), &st) != 0) return std::unexpected(errno_text(dir.c_str()));
  if (!S_ISDIR(st.st_mode)) return std::unexpected(dir.string() + " is not a folder");
  if (st.st_uid != geteuid()) return std::unexpected(dir.string() + " belongs to another user");
  // 022 forbids writing by group and others, 077 any access at all: mode 0755 passes the first and
  // fails the second.
  const mode_t forbidden = require_no_group_access ? 077 : 022;
  if ((st.st_mode & forbidden) != 0) return std::unexpected(dir.string() + " is open to other users");
  return {};
}

Result<int> connect_to(const fs::path& socket_path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const auto p = socket_path.string();
  // Equal length is refused as well, because the terminating zero needs a byte of its own.
  if (p.size() >= sizeof addr.sun_path) return std::unexpected("socket path too long: " + p);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::unexpected(errno_text("socket"));
  if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return std::unexpected(errno_text("connect"));
  // The caller now owns the descriptor and must close it.
  return fd.release();
}

}  // namespace

Result<fs::path> instance_socket_dir(const EnvLookup& env) {
  fs::path dir;
  auto runtime = env("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && fs::path(*runtime).is_absolute()) {
    // A runtime folder that fails the check is an error; the /tmp folder is used only when the
    // variable is unset, empty or relative.
    if (auto r = check_private_dir(*runtime, false); !r) return std::unexpected(r.error());
    dir = fs::path(*runtime) / "velmo";
  } else {
    dir = fs::path("/tmp") / ("velmo-" + std::to_string(geteuid()));
  }
  // An existing folder is accepted here because the check below judges whatever is there, whoever
  // made it.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(errno_text(dir.c_str()));
  if (auto r = check_private_dir(dir, true); !r) return std::unexpected(r.error());
  return dir;
}

// Has three outcomes: an object when this process is the first, a null pointer without an error
// when a running instance took the launch, and an error otherwise. Callers must test for null
// before using the object.
Result<std::unique_ptr<SingleInstance>> claim_single_instance(const fs::path& socket_dir, const fs::path& data_dir,
                                                              std::vector<std::string> args,
                                                              SecondLaunchHandler on_second_launch) {
  const auto key = folder_key(data_dir);
  const auto socket_path = socket_dir / ("instance-" + key + ".sock");
  const auto lock_path = socket_dir / ("instance-" + key + ".lock");

  // The lock file is left behind on exit. Deleting it could let two processes hold locks on
  // different files of the same name.
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return std::unexpected(errno_text(lock_path.c_str()));

  // The kernel drops the lock when its holder ends, even by a crash, so a leftover file never
  // blocks a start.
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return std::unexpected(errno_text("flock"));
    // Another process holds the folder: hand it this launch. It binds its
    // socket right after taking the lock, so allow it a moment to appear.
    std::string last_error = "no running instance answered";
    // 50 tries with 100 ms between them give about five seconds. Only a failed connect is retried;
    // once connected, a second try could deliver the launch twice.
    for (int attempt = 0; attempt < 50; ++attempt) {
      auto fd = connect_to(socket_path);
      if (!fd) {
        last_error = fd.error();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      UniqueFd conn(*fd);
      if (!peer_is_same_user(conn.get())) return std::unexpected("the running instance belongs to another user");
      std::error_code ec;
      Json msg = {{"args", args}, {"cwd", fs::current_path(ec).string()}};
      // The compact dump escapes line feeds inside strings, so the message stays one line.
      // Arguments that are not valid UTF-8 get replacement characters instead of making dump
      // throw.
      if (!write_all(conn.get(), msg.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"))
        return std::unexpected("the running instance did not take the launch");
      auto reply = read_line(conn.get());
      if (!reply || *reply != "ok") return std::unexpected("the running instance did not take the launch");
      return nullptr;
    }
    return std::unexpected(last_error);
  }

  // This process is the running instance: a socket left by an ended one is stale.
  ::unlink(socket_path.c_str());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const auto p = socket_path.string();
  if (p.size() >= sizeof addr.sun_path) return std::unexpected("socket path too long: " + p);
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return std::unexpected(errno_text("socket"));
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return std::unexpected(errno_text("bind"));
  ::chmod(socket_path.c_str(), 0700);
  // Connecting fails until this call, so the mode set above is in place before a client can get
  // in.
  if (::listen(listener.get(), 8) != 0) return std::unexpected(errno_text("listen"));

  std::unique_ptr<SingleInstance> self(new SingleInstance());
  self->socket_path_ = socket_path;
  // Up to here an early return closes the lock descriptor and so frees the folder for another
  // process.
  self->lock_fd_ = std::move(lock);
  self->listen_fd_ = std::move(listener);
  self->on_second_launch_ = std::move(on_second_launch);
  // Started last, because serve uses the members set above. It holds a plain pointer, which stays
  // valid as the destructor joins the thread.
  self->thread_ = std::thread([s = self.get()] { s->serve(); });
  return self;
}

// Handles one connection at a time, and the handler runs on this thread. "ok" is sent only after
// it returns, so a handler that takes longer than the launcher's 5000 ms wait makes that launch
// report a failure.
void SingleInstance::serve() {
  for (;;) {
    const int c = ::accept4(listen_fd_.get(), nullptr, nullptr, SOCK_CLOEXEC);
    // Tested before the result of accept, since the destructor's shutdown is what wakes the call.
    if (stopping_) {
      if (c >= 0) ::close(c);
      return;
    }
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    UniqueFd conn(c);
    if (!peer_is_same_user(conn.get())) continue;
    auto line = read_line(conn.get());
    if (!line) continue;
    // Parses without exceptions. Text that is no JSON object still counts as a launch, with no
    // arguments and an empty folder.
    auto msg = Json::parse(*line, nullptr, false);
    std::vector<std::string> args;
    std::string cwd;
    if (msg.is_object()) {
      if (auto a = msg.find("args"); a != msg.end() && a->is_array())
        for (const auto& v : *a)
          if (v.is_string()) args.push_back(v.get<std::string>());
      if (auto w = msg.find("cwd"); w != msg.end() && w->is_string()) cwd = w->get<std::string>();
    }
    if (on_second_launch_) on_second_launch_(std::move(args), std::move(cwd));
    (void)write_all(conn.get(), "ok\n");
  }
}

// The order matters: the flag is set before the shutdown that wakes accept, and the socket file is
// removed while the lock is still held, or a new instance could lose the socket it had just bound.
// Must not run on the serving thread, which cannot join itself.
SingleInstance::~SingleInstance() {
  stopping_ = true;
  if (listen_fd_.valid()) ::shutdown(listen_fd_.get(), SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  listen_fd_.reset();
  ::unlink(socket_path_.c_str());
  lock_fd_.reset();
}

}  // namespace velmo::platform
