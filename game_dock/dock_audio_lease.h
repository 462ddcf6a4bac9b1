#pragma once
// The dock's audio lease: several pages (the dock window, the main window,
// pages a browser opened) can play the dock's alert sounds, so each claims
// the lease while it wants to play and plays only when its answer names it
// as the owner. A lease not renewed within 5000 ms is dropped at the next
// claim of any page.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "game_dock/game_dock_state.h"
#include "platform/clock.h"
#include "store/desktop_error.h"
#include "store/guarded.h"

namespace velmo {

using DockAudioLeases = Guarded<DockAudioLeaseState>;

inline constexpr std::int64_t kDockAudioLeaseMs = 5000;
inline constexpr std::size_t kDockAudioClientIdChars = 96;

// Renews the body's "clientId" lease with its "clientType" ("dialog", "main",
// else "url") and answers who owns the lease: the best type ("dialog", then
// "main", then the rest), among equals the page that claimed first, then the
// smaller client id.
DResult<nlohmann::json> claim_dock_audio_lease(DockAudioLeases& leases, Clock& clock, const nlohmann::json& body);

// Drops the body's "clientId" lease; {"ok": true} whether or not it existed.
DResult<nlohmann::json> release_dock_audio_lease(DockAudioLeases& leases, const nlohmann::json& body);

}  // namespace velmo
