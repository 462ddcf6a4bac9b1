#pragma once
// Fetching a notification sound by URL: GET with "User-Agent:
// VelmoDesktop/0.1", 12 s for the whole exchange, at most 5 redirects and
// only to http or https, a 2xx status, an audio content type and at most
// 5 MiB of body. Connections go only to public addresses, checked for each
// connection as it is opened (first host and every redirect), never through
// a proxy. Shared by the play command and the local sound proxy, which
// word their failures differently.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "overlay_server/public_connect.h"

namespace velmo {

inline constexpr std::size_t kMaxNotifSoundBytes = std::size_t{5} * 1024 * 1024;
inline constexpr std::size_t kMaxNotifSoundUrlBytes = 1500;
// The proxy's one text for a fetch that failed before an answer was judged.
inline constexpr const char* kSoundFetchFailed = "sound-fetch-failed";

struct FetchedSound {
  std::string content_type;
  std::string body;
};

struct SoundFetchError {
  enum class Kind { Client, Status, NotAudio, TooLarge };
  Kind kind = Kind::Client;
  std::string client_text;  // the HTTP client's own text (Kind::Client)
  long status = 0;          // the refused status (Kind::Status)
};

// The trimmed URL when it is at most 1500 bytes and begins with "https://"
// or "http://" (lower case), else nothing.
std::optional<std::string> checked_sound_url(std::string_view url);

// The content type a sound answer counts as: "audio/mpeg" when the header is
// absent or holds a byte other than TAB or 0x20 to 0x7E; the value otherwise.
std::string effective_sound_content_type(const std::optional<std::string>& header);
// Whether that content type is accepted as a sound.
bool is_sound_content_type(const std::string& content_type);

// `reach` names what the fetch may reach besides public hosts (see FetchReach).
std::expected<FetchedSound, SoundFetchError> fetch_notif_sound(const std::string& url, const FetchReach& reach);

// Texts of the play command ("Sound HTTP gagal: 404", ..., the client's own
// text) and of the proxy ("sound-http-404", ..., "sound-fetch-failed" for
// every failure of the exchange itself).
std::string sound_fetch_command_text(const SoundFetchError& error);
std::string sound_fetch_proxy_text(const SoundFetchError& error);

}  // namespace velmo
