#include "overlay_server/sound_fetch.h"

#include <optional>

#include "overlay_server/public_connect.h"
#include "platform/http_request.h"
#include "store/text.h"

namespace velmo {
namespace {

// A 2xx status and an audio content type, judged on the final response head.
std::optional<SoundFetchError> judge_head(long status, const platform::HttpHeaders& headers) {
  if (status < 200 || status > 299) return SoundFetchError{SoundFetchError::Kind::Status, {}, status};
  if (!is_sound_content_type(effective_sound_content_type(platform::http_header_value(headers, "content-type"))))
    return SoundFetchError{SoundFetchError::Kind::NotAudio, {}, 0};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> checked_sound_url(std::string_view url) {
  std::string t = trim(url);
  if (t.size() > kMaxNotifSoundUrlBytes) return std::nullopt;
  if (!t.starts_with("https://") && !t.starts_with("http://")) return std::nullopt;
  return t;
}

std::string effective_sound_content_type(const std::optional<std::string>& header) {
  if (!header) return "audio/mpeg";
  for (unsigned char c : *header) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return "audio/mpeg";
  }
  return *header;
}

bool is_sound_content_type(const std::string& ct) {
  return ct.starts_with("audio/") || ct == "application/octet-stream";
}

std::expected<FetchedSound, SoundFetchError> fetch_notif_sound(const std::string& url, const FetchReach& reach) {
  platform::HttpRequest request;
  request.url = url;
  request.headers = {"User-Agent: VelmoDesktop/0.1"};
  request.limits.total_timeout = std::chrono::milliseconds(12000);
  request.limits.max_body_bytes = kMaxNotifSoundBytes;
  request.follow_redirects = true;
  request.max_redirects = 5;
  // Direct connections only: through a proxy the address check would judge
  // the proxy instead of the sound host.
  request.proxy = "";
  reach_only_public_addresses(request, reach);
  // The status and type are looked at before the first body byte: a refused
  // answer's body is never read.
  bool judged = false;
  std::optional<SoundFetchError> refusal;
  request.accept_body = [&judged, &refusal](long status, const platform::HttpHeaders& headers) {
    judged = true;
    refusal = judge_head(status, headers);
    return !refusal;
  };
  platform::HttpReply reply = platform::run_http_request(request);

  std::optional<SoundFetchError> error = refusal;
  if (!error && reply.end == platform::HttpEnd::TooLarge)
    error = SoundFetchError{SoundFetchError::Kind::TooLarge, {}, 0};
  if (!error && reply.end == platform::HttpEnd::Failed)
    error = SoundFetchError{SoundFetchError::Kind::Client, std::move(reply.error_text), 0};
  // An empty body never reaches the check above: judge the head here.
  if (!error && !judged) error = judge_head(reply.status, reply.headers);
  if (error) return std::unexpected(std::move(*error));
  return FetchedSound{effective_sound_content_type(platform::http_header_value(reply.headers, "content-type")),
                      std::move(reply.body)};
}

std::string sound_fetch_command_text(const SoundFetchError& e) {
  switch (e.kind) {
    case SoundFetchError::Kind::Client:
      return e.client_text;
    case SoundFetchError::Kind::Status:
      return "Sound HTTP gagal: " + std::to_string(e.status);
    case SoundFetchError::Kind::NotAudio:
      return "File sound bukan audio.";
    case SoundFetchError::Kind::TooLarge:
      return "File sound terlalu besar.";
  }
  return e.client_text;
}

std::string sound_fetch_proxy_text(const SoundFetchError& e) {
  switch (e.kind) {
    // One text for every way the exchange can fail, so that the answers
    // tell a caller nothing about which hosts and ports exist.
    case SoundFetchError::Kind::Client:
      return kSoundFetchFailed;
    case SoundFetchError::Kind::Status:
      return "sound-http-" + std::to_string(e.status);
    case SoundFetchError::Kind::NotAudio:
      return "sound-not-audio";
    case SoundFetchError::Kind::TooLarge:
      return "sound-too-large";
  }
  return kSoundFetchFailed;
}

}  // namespace velmo
