/*
 * Registers one DesktopState with the App both whole and part by part, so code can ask for just
 * the part it needs.
 */
#include "shell/desktop_state.h"

namespace velmo {
namespace {

template <class Part>
void register_part(platform::App& app, const std::shared_ptr<DesktopState>& state, Part& part) {
  // The pointer leads to the part but shares ownership of the whole state, so holding a part keeps
  // all of it alive.
  app.manage(std::shared_ptr<Part>(state, &part));
}

}  // namespace

void register_desktop_state(platform::App& app, const std::shared_ptr<DesktopState>& state) {
  app.manage(state);
  register_part(app, state, state->store);
  register_part(app, state, state->game_dock);
  register_part(app, state, state->live);
  register_part(app, state, state->server);
  register_part(app, state, state->youtube);
  register_part(app, state, state->song_requests);
}

}  // namespace velmo
