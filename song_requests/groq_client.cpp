#include "song_requests/groq_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <expected>
#include <memory>

#include "platform/build_settings.h"
#include "platform/curl_global.h"
#include "song_requests/song_request_settings.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kSystemPrompt = "Anda adalah classifier request lagu karaoke. Keluarkan JSON valid saja.";
constexpr const char* kUserPromptHead =
    "Klasifikasikan komentar TikTok Live Indonesia berikut. Tentukan apakah komentar itu kemungkinan besar "
    "merupakan judul lagu/request karaoke tanpa prefix. Jangan anggap sapaan, pertanyaan, pujian, atau "
    "percakapan biasa sebagai lagu. Balas JSON saja dengan bentuk "
    "{\"results\":[{\"index\":0,\"isSongRequest\":true,\"title\":\"Judul\",\"artist\":\"\",\"confidence\":0.9}]}. "
    "Semua index wajib ada. Komentar: ";

std::string dump_compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

size_t collect_body(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// Gives the exchange up once a stop is requested (the client asks about
// once a second, and on every bit of progress).
int give_up_when_stopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Reply {
  long status = 0;
  std::string body;
};

// One POST of the JSON body with the key as bearer token; the HTTP client's
// own text on failure. The key goes only into the Authorization header.
std::expected<Reply, std::string> post_json(const std::string& url, const std::string& key, const std::string& body,
                                            const std::stop_token& stop) {
  // A line break in the key would end the header early and write others.
  if (std::any_of(key.begin(), key.end(), [](unsigned char ch) { return ch < 0x20 || ch == 0x7F; }))
    return std::unexpected("invalid header value");
  platform::ensure_curl_global();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return std::unexpected("failed to build the HTTP client");
  curl_slist* raw_headers = nullptr;
  for (const std::string& h :
       {"Authorization: Bearer " + key, std::string("Content-Type: application/json"), std::string("Expect:")}) {
    curl_slist* next = curl_slist_append(raw_headers, h.c_str());
    if (!next) {
      curl_slist_free_all(raw_headers);
      return std::unexpected("failed to build the HTTP client");
    }
    raw_headers = next;
  }
  std::unique_ptr<curl_slist, CurlFree> headers(raw_headers);
  char errbuf[CURL_ERROR_SIZE] = {0};
  Reply reply;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(build_settings().ai_timeout_ms));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // The key must reach no other server than the configured one.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
  if (stop.stop_possible()) {
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, give_up_when_stopped);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop);
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) return std::unexpected(std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc)));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

std::expected<json, std::string> parse_json(const std::string& text) {
  auto value = read_json_text(text);
  if (!value) return std::unexpected(value.error().text);
  return std::move(*value);
}

// The member at a JSON pointer, or nullptr when the document has none there.
const json* at_pointer(const json& document, const char* pointer) {
  try {
    return &document.at(json::json_pointer(pointer));
  } catch (const json::exception&) {
    return nullptr;
  }
}

}  // namespace

json groq_song_request_body(const std::vector<json>& comments) {
  json list = json::array();
  for (std::size_t i = 0; i < comments.size(); ++i)
    list.push_back(json{{"comment", json_text_member(comments[i], "message").value_or("")}, {"index", i}});
  return json{{"messages", json::array({json{{"role", "system"}, {"content", kSystemPrompt}},
                                        json{{"role", "user"}, {"content", kUserPromptHead + dump_compact(list)}}})},
              {"model", kSongRequestAiModel},
              {"response_format", json{{"type", "json_object"}}},
              {"temperature", 0}};
}

DResult<json> groq_song_request_completion(const std::string& key, const std::vector<json>& comments,
                                           const std::stop_token& stop) {
  const std::string url = trim(build_settings().ai_origin) + kGroqCompletionsPath;
  auto reply = post_json(url, trim(key), dump_compact(groq_song_request_body(comments)), stop);
  if (!reply) return fail("Groq tidak dapat dihubungi: " + reply.error());
  auto answer = parse_json(reply->body);
  if (!answer) return fail("Respons Groq tidak valid: " + answer.error());
  if (reply->status < 200 || reply->status > 299) {
    const json* message = at_pointer(*answer, "/error/message");
    return fail(message && message->is_string() ? message->get<std::string>() : std::string("Groq request gagal"));
  }
  const json* content = at_pointer(*answer, "/choices/0/message/content");
  if (!content || !content->is_string()) return fail("Groq tidak mengembalikan hasil classifier.");
  auto classified = parse_json(content->get<std::string>());
  if (!classified) return fail("JSON classifier Groq tidak valid: " + classified.error());
  return std::move(*classified);
}

DResult<void> test_groq_song_request_key(const std::string& key) {
  const json sample{{"message", "Gedung Tua"}, {"username", "test"}, {"displayName", "Test"}};
  auto answer = groq_song_request_completion(key, {sample});
  if (!answer) return fail(answer.error());
  return {};
}

}  // namespace velmo
