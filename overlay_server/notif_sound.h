#pragma once
// Notification sounds: the play command (fetch, cache in
// "cache/notif-sounds", play, delete once played) and the
// fetch of the local sound proxy.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "overlay_server/sound_fetch.h"
#include "platform/child_watch.h"
#include "platform/clock.h"
#include "platform/sound_player.h"
#include "store/store_state.h"

namespace velmo {

// "wav", "ogg" or "mp3" for a sound's content type.
std::string notif_sound_extension(const std::string& content_type);

// The command: checks the URL, finds a player, fetches the sound, writes it
// to the cache folder and starts the player without waiting for it;
// `children` waits for it and deletes the file once it has ended. Answers
// {"mode": "afplay", "ok": true}. Blocks for the fetch (up to 12 s), so
// callers run it on the async run time.
DResult<nlohmann::json> play_notif_sound(
    StoreState& store, platform::ChildWatch& children, const std::string& src, double volume, const FetchReach& reach,
    const std::vector<platform::SoundPlayerCandidate>& players = platform::default_sound_player_candidates(),
    Clock& clock = system_clock());

// The proxy's fetch: the content type and the bytes, or the proxy's failure
// text ("sound-http-404", "sound-not-audio", "sound-too-large" or the HTTP
// client's text). The URL has already passed checked_sound_url.
std::expected<FetchedSound, std::string> local_notif_sound_proxy_response(const std::string& url,
                                                                          const FetchReach& reach);

}  // namespace velmo
