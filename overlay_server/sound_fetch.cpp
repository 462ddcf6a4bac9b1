#include "overlay_server/sound_fetch.h"

#include <curl/curl.h>

#include <optional>

#include "overlay_server/public_connect.h"
#include "platform/curl_global.h"
#include "store/text.h"

namespace velmo {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  std::optional<std::string> content_type;  // of the latest response head
  std::string body;
  bool checked = false;                    // status and type looked at (first body byte)
  std::optional<SoundFetchError> refusal;  // decided while receiving
};

std::optional<SoundFetchError> judge_head(Transfer& t) {
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return SoundFetchError{SoundFetchError::Kind::Status, {}, status};
  if (!is_sound_content_type(effective_sound_content_type(t.content_type)))
    return SoundFetchError{SoundFetchError::Kind::NotAudio, {}, 0};
  return std::nullopt;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    t.content_type.reset();  // a new response head (after a redirect or a 100)
    return size * n;
  }
  if (const auto type = header_line_value(line, "content-type")) t.content_type = std::string(*type);
  return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t len = size * n;
  if (!t.checked) {
    t.checked = true;
    if ((t.refusal = judge_head(t))) return CURL_WRITEFUNC_ERROR;
  }
  if (len > kMaxNotifSoundBytes - t.body.size()) {
    t.refusal = SoundFetchError{SoundFetchError::Kind::TooLarge, {}, 0};
    return CURL_WRITEFUNC_ERROR;
  }
  t.body.append(data, len);
  return len;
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
  platform::ensure_curl_global();
  Transfer t;
  t.curl = curl_easy_init();
  if (!t.curl)
    return std::unexpected(SoundFetchError{SoundFetchError::Kind::Client, "failed to build the HTTP client", 0});
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = curl_slist_append(nullptr, "User-Agent: VelmoDesktop/0.1");
  curl_easy_setopt(t.curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(t.curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(t.curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(t.curl, CURLOPT_TIMEOUT_MS, 12000L);
  curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(t.curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(t.curl, CURLOPT_ERRORBUFFER, errbuf);
  // Direct connections only: through a proxy the address check would judge
  // the proxy instead of the sound host.
  connect_directly(t.curl);
  connect_only_to_public_addresses(t.curl, reach);
  curl_easy_setopt(t.curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(t.curl, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t);
  const CURLcode rc = curl_easy_perform(t.curl);

  std::optional<SoundFetchError> error = t.refusal;
  if (!error && rc != CURLE_OK) {
    error = SoundFetchError{SoundFetchError::Kind::Client, errbuf[0] ? errbuf : curl_easy_strerror(rc), 0};
  }
  // An empty body never reaches the write callback: judge the head here.
  if (!error && !t.checked) error = judge_head(t);
  curl_slist_free_all(headers);
  curl_easy_cleanup(t.curl);
  if (error) return std::unexpected(std::move(*error));
  return FetchedSound{effective_sound_content_type(t.content_type), std::move(t.body)};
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
