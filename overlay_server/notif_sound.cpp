/*
 * Fetches notification sounds, either to play them on this computer or to hand them to the proxy
 * route. play_notif_sound checks the URL and looks for a player before the slow fetch, and writes
 * the complete file before the player starts. From then on the child watch is in charge of
 * deleting that file. The proxy path only fetches and keeps nothing on disk.
 */
#include "overlay_server/notif_sound.h"

#include <openssl/rand.h>

#include <cstring>

#include "store/whole_file.h"

namespace velmo {
namespace {

std::string hex8_random() {
  unsigned char bytes[4] = {0, 0, 0, 0};
  RAND_bytes(bytes, sizeof bytes);
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

}  // namespace

// Searches for parts of the type, so "audio/x-wav" gives "wav" and "audio/webm; codecs=opus" gives
// "ogg". The match is case-sensitive, and an unknown or empty type counts as "mp3".
std::string notif_sound_extension(const std::string& ct) {
  if (ct.find("wav") != std::string::npos) return "wav";
  if (ct.find("ogg") != std::string::npos || ct.find("opus") != std::string::npos) return "ogg";
  return "mp3";
}

DResult<nlohmann::json> play_notif_sound(StoreState& store, platform::ChildWatch& children, const std::string& src,
                                         double volume, const FetchReach& reach,
                                         const std::vector<platform::SoundPlayerCandidate>& players, Clock& clock) {
  auto url = checked_sound_url(src);
  if (!url) return fail("URL sound tidak valid.");
  // Without a player there is nothing to play: say so instead of reporting success.
  auto player = platform::find_sound_player(players);
  if (!player) return fail("Pemutar suara tidak ditemukan di komputer ini.");

  auto sound = fetch_notif_sound(*url, reach);
  if (!sound) return fail(sound_fetch_command_text(sound.error()));

  const std::filesystem::path dir = store.data_dir / "cache" / "notif-sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(DesktopError::io(ec));
  // The random part keeps two sounds fetched in the same millisecond from sharing a file.
  const std::filesystem::path file = dir / ("notif-" + std::to_string(now_ms(clock)) + "-" + hex8_random() + "." +
                                            notif_sound_extension(sound->content_type));
  if (auto w = write_whole_file(file, sound->body, 0644); !w) return fail(w.error());

  // Written as a negated test because every comparison with NaN is false; `volume < 0.0` would let
  // NaN through.
  if (!(volume >= 0.0)) volume = 0.0;  // NaN plays silent rather than loud
  if (volume > 1.0) volume = 1.0;
  // Holds its own copy of the path, as it may run after this function has returned. The error code
  // overload keeps a failed removal from throwing.
  const auto remove_file = [file](int = 0) {
    std::error_code rm;
    std::filesystem::remove(file, rm);
  };
  // A player that cannot be started leaves nothing to play and nothing to
  // keep; the command still answers as started.
  if (auto pid = platform::start_sound_player(*player, volume, file))
    children.watch(*pid, remove_file);
  else
    remove_file();
  return nlohmann::json{{"mode", "afplay"}, {"ok", true}};
}

std::expected<FetchedSound, std::string> local_notif_sound_proxy_response(const std::string& url,
                                                                          const FetchReach& reach) {
  auto sound = fetch_notif_sound(url, reach);
  if (!sound) return std::unexpected(sound_fetch_proxy_text(sound.error()));
  return std::move(*sound);
}

}  // namespace velmo
