/*
 * Finds the data folder, fills it from an older one and keeps the 32-byte key stored with it. Each
 * step stops at its first failure and reports it through DResult. Folders and copies made before
 * that stay, and a repeated call skips what exists. Migration has to come before
 * create_data_subfolders and read_or_create_key: once those have made "assets" or "secret" in the
 * target, the copy finds them present and leaves them alone.
 */
#include "store/data_dir.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

#include "store/text.h"

namespace velmo {
namespace fs = std::filesystem;

namespace {

DesktopError errno_error(int err) { return DesktopError::io(std::error_code(err, std::generic_category())); }

// Asks about the name itself, so a link whose target is gone still counts as present.
bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

}  // namespace

DResult<fs::path> shared_app_data_dir(const platform::EnvLookup& env) {
  if (auto v = env("VELMO_APP_DATA_DIR")) {
    auto trimmed = trim_unicode(*v);
    if (trimmed && !trimmed->empty()) {
      fs::path p(*trimmed);
      if (p.is_absolute()) return p;
      // A relative value is refused, not replaced by the platform folder: "data" fails here, while
      // a blank value falls through to the lookup below.
      return fail("Unable to resolve app data directory.");
    }
  }
  if (auto base = platform::app_support_dir(env); base && base->is_absolute()) return *base / kProductFolderName;
  return fail("Unable to resolve app data directory.");
}

DResult<void> copy_path_if_missing(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  const auto src = fs::status(source, ec);
  // An absent source is a success, because an older folder may hold only some of the names asked
  // for.
  if (ec || !fs::exists(src)) return {};
  if (exists_no_follow(target)) return {};
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fail(DesktopError::io(ec));
  }
  if (fs::is_directory(src)) {
    fs::create_directories(target, ec);
    if (ec) return fail(DesktopError::io(ec));
    fs::directory_iterator it(source, ec);
    if (ec) return fail(DesktopError::io(ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) return fail(DesktopError::io(ec));
      if (auto r = copy_path_if_missing(it->path(), target / it->path().filename()); !r) return r;
    }
    // A failed increment turns the iterator into the end iterator, which leaves the loop before
    // the check inside it runs. Without this test a half-read folder would pass as fully copied.
    if (ec) return fail(DesktopError::io(ec));
    return {};
  }
  fs::copy_file(source, target, fs::copy_options::none, ec);
  if (ec) return fail(DesktopError::io(ec));
  fs::permissions(target, fs::status(source).permissions(), ec);
  if (ec) return fail(DesktopError::io(ec));
  return {};
}

DResult<void> migrate_identifier_app_data_if_needed(const fs::path& source, const fs::path& target) {
  // Compared as text without touching the disk: "/a/b/../c" equals "/a/c".
  if (source.lexically_normal() == target.lexically_normal()) return {};
  // The key and the database belong together: a database sealed under one key
  // is useless with another, and a journal must never meet a database it does
  // not belong to. Carry them over only into a folder that has neither.
  if (!exists_no_follow(target / "secret") && !exists_no_follow(target / "velmo.db")) {
    for (const char* name : {"secret", "velmo.db", "velmo.db-wal", "velmo.db-shm"})
      if (auto r = copy_path_if_missing(source / name, target / name); !r) return r;
  }
  // Stands outside the condition, so assets are carried over even when the target already has its
  // own key or database.
  return copy_path_if_missing(source / "assets", target / "assets");
}

DResult<void> create_data_subfolders(const fs::path& data_dir) {
  std::error_code ec;
  for (const char* sub : {"assets/static-overlays", "assets/sounds", "assets/theme-assets", "assets/gift-icons",
                          "cache/overlay-packages"}) {
    fs::create_directories(data_dir / sub, ec);
    if (ec) return fail(DesktopError::io(ec));
  }
  return {};
}

DResult<std::array<std::uint8_t, 32>> read_or_create_key(const fs::path& secret_dir) {
  std::error_code ec;
  if (!fs::exists(secret_dir, ec)) {
    fs::create_directories(secret_dir.parent_path(), ec);
    if (ec) return fail(DesktopError::io(ec));
    // Made with mkdir so that it is owner-only from the start. EEXIST is accepted in case the
    // folder appeared after the check above.
    if (::mkdir(secret_dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno_error(errno));
  }
  const fs::path key_path = secret_dir / "velmo-local.key";
  std::array<std::uint8_t, 32> key{};

  struct stat st {};
  if (::stat(key_path.c_str(), &st) != 0) {
    // Only a key that is truly absent is replaced. After any other error a fresh key would lock
    // the user out of data sealed under the existing one.
    if (errno != ENOENT) return fail(errno_error(errno));
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
      return fail(DesktopError::io("random source failed"));
    // Written to a private temporary file, flushed, then renamed into place,
    // so a crash can never leave a short key behind.
    const fs::path tmp = secret_dir / ".velmo-local.key.tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(errno_error(errno));
    std::size_t done = 0;
    // One write may take fewer bytes than asked: if the first takes 20 of 32, the next starts at
    // offset 20 and asks for 12.
    while (done < key.size()) {
      const auto n = ::write(fd, key.data() + done, key.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        // Saved first, since close and unlink may overwrite errno.
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(errno_error(err));
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(errno_error(err));
    }
    ::close(fd);
    if (::rename(tmp.c_str(), key_path.c_str()) != 0) {
      const int err = errno;
      ::unlink(tmp.c_str());
      return fail(errno_error(err));
    }
    // Flushes the folder entry so the rename itself survives a power loss. This is best effort:
    // the key is already in place.
    if (const int dfd = ::open(secret_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return key;
  }

  std::ifstream in(key_path, std::ios::binary);
  if (!in) return fail(errno_error(errno ? errno : EIO));
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(errno_error(EIO));
  // A shorter file is refused; of a longer one, the first 32 bytes are the key.
  if (bytes.size() < key.size()) return fail("Local encryption key is invalid.");
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(bytes[i]);
  return key;
}

}  // namespace velmo
