/*
 * Unpacks a zip held in memory, entry by entry, with libzip. The entry count is checked once at
 * the start, and each name before anything is written for it. One byte budget is passed by
 * reference through the writes, so it covers the whole archive. A failure stops at once and leaves
 * earlier files in the target, so the caller has to discard the folder.
 */
#include "packages/package_archive.h"

#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace velmo {
namespace fs = std::filesystem;
namespace {

std::string zip_error_text(zip_error_t* error) { return zip_error_strerror(error); }

std::string archive_error_text(zip_t* archive) { return zip_error_text(zip_get_error(archive)); }

DesktopError errno_error(int code) { return DesktopError::io(std::error_code(code, std::generic_category())); }

// Whether the entry name may be written under the target: no NUL or control
// characters, not absolute, and no ".." that climbs above the top.
bool is_safe_entry_name(std::string_view name) {
  if (name.empty() || name.starts_with('/')) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  // Counts how deep the path is so far: "a/../b" goes 1, 0, 1 and passes, while "a/../../b" meets
  // its second ".." at 0 and is refused.
  long depth = 0;
  std::string_view rest = name;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
    } else {
      ++depth;
    }
  }
  return true;
}

// Creates the folder and its missing parents; a link on the way is never
// followed because nothing this code writes is a link.
DResult<void> make_dirs(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(DesktopError::io(ec));
  return {};
}

DResult<void> write_entry(zip_file_t* file, const fs::path& path, std::uint64_t& budget) {
  if (auto r = make_dirs(path.parent_path()); !r) return r;
  // O_NOFOLLOW makes the open fail if the last component is a link. O_TRUNC lets a repeated name
  // replace the earlier file, though both copies use up budget.
  platform::UniqueFd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!out.valid()) return fail(errno_error(errno));
  char buf[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(file, buf, sizeof buf);
    if (n < 0) return fail(DesktopError::message(zip_error_text(zip_file_get_error(file))));
    if (n == 0) break;
    // Counts the bytes really unpacked, not the size the zip headers claim, and refuses before the
    // chunk is written. With 1,000 bytes left, a chunk of 1,000 passes and one of 1,001 fails.
    if (static_cast<std::uint64_t>(n) > budget) return fail("Zip overlay package terlalu besar.");
    budget -= static_cast<std::uint64_t>(n);
    for (zip_int64_t done = 0; done < n;) {
      // write may take fewer bytes than asked, so the loop goes on from `done` until the chunk is
      // out.
      const ssize_t w = ::write(out.get(), buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return fail(errno_error(errno));
      }
      done += w;
    }
  }
  // Closed by hand because a late write error can show up here, and a destructor could not report
  // it.
  if (const int err = out.close(); err != 0) return fail(errno_error(err));
  return {};
}

}  // namespace

DResult<void> extract_overlay_package_zip(std::string_view bytes, const fs::path& target,
                                          const PackageArchiveLimits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads from `bytes` without copying or freeing
  // it, so it must outlive `archive`.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    std::string text = zip_error_text(&error);
    zip_error_fini(&error);
    return fail(DesktopError::message(std::move(text)));
  }
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open_from_source(source, ZIP_RDONLY, &error), zip_discard);
  if (!archive) {
    // Only a successful open takes over the source; after a failed one it must be freed here.
    zip_source_free(source);
    std::string text = zip_error_text(&error);
    zip_error_fini(&error);
    return fail(DesktopError::message(std::move(text)));
  }
  zip_error_fini(&error);
  if (auto r = make_dirs(target); !r) return r;

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.max_entries)
    return fail("Zip overlay package memiliki terlalu banyak file.");
  std::uint64_t budget = limits.max_unpacked_bytes;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    // libzip hands names over as C texts: a NUL inside a name ends it there,
    // and what is left is checked like any other name.
    const char* name_c = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
    if (name_c == nullptr) return fail(DesktopError::message(archive_error_text(archive.get())));
    const std::string name = name_c;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entry(zip_fopen_index(archive.get(), i, 0), zip_fclose);
    if (!entry) return fail(DesktopError::message(archive_error_text(archive.get())));
    // Runs before the folder test, so the names of folder entries are checked too.
    if (!is_safe_entry_name(name)) return fail(kUnsafeZipPathText);
    if (name.ends_with('/') || name.ends_with('\\')) {
      if (auto r = make_dirs(target / name); !r) return r;
      continue;
    }
    if (auto r = write_entry(entry.get(), target / name, budget); !r) return r;
  }
  return {};
}

}  // namespace velmo
