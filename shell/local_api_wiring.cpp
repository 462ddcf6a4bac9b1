/*
 * Hands each area's route installer the state records it works on, some looked up in the
 * application's registry and the YouTube pair taken from `state` directly. The records must be
 * registered beforehand, or the lookups find nothing.
 */
#include "shell/local_api_wiring.h"

#include "overlay_server/api_table.h"
#include "packages/package_routes.h"
#include "shell/cloud_settings.h"
#include "shell/settings_status_route.h"
#include "song_requests/song_request_routes.h"
#include "youtube/youtube_routes.h"

namespace velmo {

void install_local_api_routes(platform::App& app, DesktopState& state) {
  const auto store = app.state<StoreState>();
  install_local_server_routes(app, store, app.state<LiveState>(), app.state<GameDockState>());
  // Rows whose operations live above the local server.
  add_settings_status_route(app, store);
  add_overlay_package_routes(app, store, release_check_defaults());
  install_song_request_service(app, store, app.state<SongRequestsState>());
  install_youtube_routes(app, state.store, state.youtube);
}

}  // namespace velmo
