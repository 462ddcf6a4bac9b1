#pragma once
// The program's log "overlay-server.log" in the data folder: one line per
// event, the time in milliseconds since the Unix epoch, a blank, the message.
// Every layer may write to it; the local server names where it lies before
// the data folder is known.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velmo {

inline constexpr const char* kLogFileName = "overlay-server.log";

// Appends "{now_ms} {message}\n" to `file`; true when the whole line was
// written. Never fails otherwise.
bool append_log_line(const std::filesystem::path& file, std::int64_t now_ms, std::string_view message);

}  // namespace velmo
