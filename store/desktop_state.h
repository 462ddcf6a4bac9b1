#pragma once
// DesktopState: the one application state object, built once at start-up,
// registered with the shell and reached by every command, route, thread and
// task. Every mutable member has its own lock; the data folder and the cipher
// are read-only. One lock order exists: `tiktok` may be held while `db` is
// taken, never the reverse.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game_dock/game_dock_state.h"
#include "live/tiktok_native_state.h"
#include "overlay_server/overlay_server_state.h"
#include "song_requests/youtube_native_state.h"
#include "store/db.h"
#include "store/guarded.h"
#include "store/sealed_payload.h"

namespace velmo {

// Texts answered when a member's lock was left broken.
inline constexpr const char* kDbLockFailed = "Database lock failed.";
inline constexpr const char* kTikTokLockFailed = "TikTok state lock failed.";
inline constexpr const char* kYouTubeLockFailed = "YouTube state lock failed.";
inline constexpr const char* kGameLockFailed = "Game state lock failed";
inline constexpr const char* kDockAudioLockFailed = "Dock audio lease lock failed.";
inline constexpr const char* kRuntimeClientsLockFailed = "Runtime clients lock failed.";
inline constexpr const char* kOverlayServerLockFailed = "Overlay server state lock failed.";

struct DesktopState {
  Guarded<Db> db;
  std::filesystem::path data_dir;
  Cipher cipher;
  Guarded<bool> quitting;
  Guarded<TikTokNativeState> tiktok;
  Guarded<YouTubeNativeState> youtube;
  Guarded<GameInteractiveNativeState> games;
  Guarded<OverlayServerState> overlay_server;
  Guarded<DockAudioLeaseState> dock_audio_leases;
  Guarded<std::deque<nlohmann::json>> song_request_ai_queue;
  Guarded<std::map<std::string, RuntimeClientRecord>> runtime_clients;

  std::atomic<std::int64_t> dashboard_heartbeat_ms{0};
  std::atomic<std::int64_t> active_connections{0};
  std::atomic<std::int64_t> main_hidden_at_ms{0};
  std::atomic<bool> dashboard_ready{false};

  DesktopState(Db connection, std::filesystem::path dir, Cipher c, TikTokNativeState tiktok_default,
               YouTubeNativeState youtube_default)
      : db(std::move(connection)),
        data_dir(std::move(dir)),
        cipher(c),
        quitting(false),
        tiktok(std::move(tiktok_default)),
        youtube(std::move(youtube_default)) {}
};

}  // namespace velmo
