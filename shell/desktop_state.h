#pragma once
// DesktopState: the application's shared state, assembled here at the top
// from the state record of each area and built once at start-up. Each layer
// reaches only its own record (and those of the layers below it) through the
// application's registry: app.state<StoreState>(), app.state<LiveState>(), …
// The members the shell alone uses live here directly.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "game_dock/game_dock_state.h"
#include "live/live_state.h"
#include "overlay_server/local_server_state.h"
#include "platform/app.h"
#include "song_requests/song_requests_state.h"
#include "store/guarded.h"
#include "store/store_state.h"
#include "youtube/youtube_state.h"

namespace velmo {

struct DesktopState {
  StoreState store;
  GameDockState game_dock;
  LiveState live;
  LocalServerState server;
  YouTubeState youtube;
  SongRequestsState song_requests;

  Guarded<bool> quitting;
  std::atomic<std::int64_t> dashboard_heartbeat_ms{0};
  std::atomic<std::int64_t> main_hidden_at_ms{0};
  std::atomic<bool> dashboard_ready{false};

  DesktopState(Db connection, std::filesystem::path dir, Cipher c, TikTokNativeState tiktok_default,
               YouTubeNativeState youtube_default)
      : store(std::move(connection), std::move(dir), c),
        live(std::move(tiktok_default)),
        youtube(std::move(youtube_default)),
        quitting(false) {}
};

// Registers the whole state and each area's record with the application, so
// that every layer finds its own record there. Each record shares the whole
// state's lifetime.
void register_desktop_state(platform::App& app, const std::shared_ptr<DesktopState>& state);

}  // namespace velmo
