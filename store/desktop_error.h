#pragma once
// The one error type of the native side. Its display text is what a failing
// command or local route answers, so every variant keeps the exact text of
// the component that failed.
#include <expected>
#include <string>
#include <system_error>

namespace velmo {

struct DesktopError {
  enum class Kind { Message, Io, Sql, Json, Http, Crypto };

  Kind kind = Kind::Message;
  std::string text;    // display text of the wrapped error (or the message)
  std::string source;  // the wrapped error's own source text, empty when none
  // Sql only: SQLite's primary result code (SQLITE_CONSTRAINT, …) and its
  // extended code (SQLITE_CONSTRAINT_UNIQUE, …); 0 when SQLite gave none.
  int sql_code = 0;
  int sql_extended_code = 0;
  // Why an overlay package install failed, for the callers that tell the
  // causes apart (a sync skips an incompatible package but counts the rest
  // as errors); None for every other failure.
  enum class PackageFailure {
    None,
    BadSignature,         // the signed payload does not verify or cannot be read
    IncompatibleRuntime,  // built for another overlay runtime
    BadManifest,          // a member is missing, or the id and version are unsafe
    DownloadFailed,       // the archive could not be fetched
    DigestMismatch,       // the archive is not the one the payload signs
    BadArchive,           // unpacking, or a file's check, failed
    Storage,              // the data folder or the database failed
  };
  PackageFailure package_failure = PackageFailure::None;

  static DesktopError message(std::string text);
  static DesktopError io(const std::error_code& ec);
  static DesktopError io(std::string text);
  static DesktopError sql(std::string text, int extended_code = 0);
  static DesktopError json(std::string text);
  static DesktopError http(std::string text);
  static DesktopError crypto();

  // What users see: the message as is, the wrapped text unchanged, or
  // "encryption failed" for Crypto.
  [[nodiscard]] std::string display() const;
  // Variant name with the payload in parentheses; Crypto alone is its name.
  [[nodiscard]] std::string debug() const;

  bool operator==(const DesktopError&) const = default;
};

template <class T>
using DResult = std::expected<T, DesktopError>;

// Shorthand for returning a failure: `return fail("Database lock failed.");`
inline std::unexpected<DesktopError> fail(std::string text) {
  return std::unexpected(DesktopError::message(std::move(text)));
}
inline std::unexpected<DesktopError> fail(DesktopError e) { return std::unexpected(std::move(e)); }

}  // namespace velmo
