#pragma once
// The application's one live connection: its status, connect and disconnect,
// and the generation checks through which a live session task learns whether
// it is still the current one. Every connect with a user name and every
// disconnect raises the generation, which retires the older task.
//
// Commands: `get_tiktok_status`, `connect_tiktok` ("username") and
// `disconnect_tiktok` call the functions of the same names; a failure's
// display text is the command's error answer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/clock.h"
#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kUsernameRequired = "TikTok username wajib diisi.";
inline constexpr const char* kStreamEndedText = "Koneksi TikTok terputus atau live sudah berakhir.";
inline constexpr const char* kStreamClosedBeforeConnectText =
    "Stream TikTok ditutup sebelum terhubung. Biasanya username tidak sedang live, live dibatasi, atau TikTok "
    "menolak koneksi sementara.";

struct LiveState;
struct StoreState;

// The status object of the live connection, or "TikTok state lock failed.".
DResult<nlohmann::json> get_tiktok_status(LiveState& live);
DResult<nlohmann::json> get_tiktok_status(platform::App& app);

// The state part of a connect: cleans the name and, when it is not empty,
// opens a new generation in "connecting" and records the active dock session
// in `store` when there is one.
// `generation` is set only when a live session task is to be started.
struct ConnectStart {
  nlohmann::json answer;  // {"ok", "status", "username"} or {"error", "ok", "status"}
  std::string username;   // the cleaned name
  std::optional<std::uint64_t> generation;
};
DResult<ConnectStart> begin_tiktok_connect(LiveState& live, StoreState* store, Clock& clock,
                                           std::string_view typed_username);
DResult<ConnectStart> begin_tiktok_connect(platform::App& app, std::string_view typed_username);

// Connects to the named streamer's room: begins the connect and starts the
// live session task on the run time without waiting for it. Answers at once;
// later failures arrive in the status ("error" with "lastError").
DResult<nlohmann::json> connect_tiktok(platform::App& app, LiveState& live, StoreState& store,
                                       std::string_view username);
DResult<nlohmann::json> connect_tiktok(platform::App& app, std::string_view username);

// Ends the current connection (a new generation, "disconnected"), stopping
// the running live connection at once. The feed of the ended session stays.
DResult<nlohmann::json> disconnect_tiktok(LiveState& live, Clock& clock);
DResult<nlohmann::json> disconnect_tiktok(platform::App& app);

// True while `generation` is current and the live session is active.
bool is_tiktok_generation_active(platform::App& app, std::uint64_t generation);

// The end of a live session task's stream, for its own generation only.
void set_tiktok_stream_closed(platform::App& app, std::uint64_t generation, bool connected_before,
                              const std::optional<std::string>& reason);

// A failed connect of a live session task, for its own generation only:
// status "error" with the explained error text.
void set_tiktok_connect_failed(platform::App& app, std::uint64_t generation, const std::string& error_text);

// Keeps the running connection of `generation` with the state, so that a
// disconnect or a newer connect stops it at once. False (and the caller
// stops it) when the generation is no longer current.
bool attach_live_connection(platform::App& app, std::uint64_t generation, std::shared_ptr<void> connection);

}  // namespace velmo
