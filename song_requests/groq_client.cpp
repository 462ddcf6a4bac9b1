/*
 * Turns a batch of comments into one chat request, posts it and unwraps the reply. The reply is
 * JSON twice over: the service's envelope holds a string that is itself the classifier's JSON. The
 * exchange, the envelope, the HTTP status, the content and the inner JSON are checked in that
 * order, and the first failure decides the error text. The inner JSON's members are not checked,
 * so callers must test them before use. No state is kept between calls.
 */
#include "song_requests/groq_client.h"

#include <algorithm>
#include <expected>

#include "platform/build_settings.h"
#include "platform/http_request.h"
#include "song_requests/song_request_settings.h"
#include "store/json_members.h"
#include "store/json_text.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kSystemPrompt = "Anda adalah classifier request lagu karaoke. Keluarkan JSON valid saja.";
// The sample answer names the members the AI worker reads from each result, so renaming one means
// changing both places. The comment list is appended directly after the last words.
constexpr const char* kUserPromptHead =
    "Klasifikasikan komentar TikTok Live Indonesia berikut. Tentukan apakah komentar itu kemungkinan besar "
    "merupakan judul lagu/request karaoke tanpa prefix. Jangan anggap sapaan, pertanyaan, pujian, atau "
    "percakapan biasa sebagai lagu. Balas JSON saja dengan bentuk "
    "{\"results\":[{\"index\":0,\"isSongRequest\":true,\"title\":\"Judul\",\"artist\":\"\",\"confidence\":0.9}]}. "
    "Semua index wajib ada. Komentar: ";

// Invalid UTF-8 in a comment becomes a replacement character; the default handler would throw and
// lose the whole batch.
std::string dump_compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

struct Reply {
  long status = 0;
  std::string body;
};

// One POST of the JSON body with the key as bearer token; the HTTP client's
// own text on failure. The key goes only into the Authorization header.
std::expected<Reply, std::string> post_json(const std::string& url, const std::string& key, std::string body,
                                            const std::stop_token& stop) {
  // A line break in the key would end the header early and write others.
  if (std::any_of(key.begin(), key.end(), [](unsigned char ch) { return ch < 0x20 || ch == 0x7F; }))
    return std::unexpected("invalid header value");
  platform::HttpRequest request;
  request.method = platform::HttpMethod::Post;
  request.url = url;
  request.headers = {"Authorization: Bearer " + key, "Content-Type: application/json", "Expect:"};
  request.body = std::move(body);
  request.limits.total_timeout = std::chrono::milliseconds(build_settings().ai_timeout_ms);
  // The key must reach no other server than the configured one.
  request.follow_redirects = false;
  // A stopping worker gives the exchange up at once.
  if (stop.stop_possible()) request.stop_requested = [&stop] { return stop.stop_requested(); };
  platform::HttpReply reply = platform::run_http_request(request);
  // An exchange that didn't complete is an error, while a completed one is a reply whatever its
  // status, so the caller can still read the message in an error body.
  if (reply.end != platform::HttpEnd::Complete) {
    if (reply.fault == platform::HttpFault::NoClient) return std::unexpected("failed to build the HTTP client");
    return std::unexpected(std::move(reply.error_text));
  }
  return Reply{reply.status, std::move(reply.body)};
}

// Reduces the parser's error to its text, so that each caller can put its own prefix before it.
std::expected<json, std::string> parse_json(const std::string& text) {
  auto value = read_json_text(text);
  if (!value) return std::unexpected(value.error().text);
  return std::move(*value);
}

// The member at a JSON pointer, or nullptr when the document has none there.
const json* at_pointer(const json& document, const char* pointer) {
  // The lookup throws for a missing member or an unusable array index, and both exceptions derive
  // from json::exception. The pointer it gives refers into document and is valid only as long as
  // that lives.
  try {
    return &document.at(json::json_pointer(pointer));
  } catch (const json::exception&) {
    return nullptr;
  }
}

}  // namespace

json groq_song_request_body(const std::vector<json>& comments) {
  json list = json::array();
  // The index is the comment's position in the batch, which is how results are matched back. A
  // comment without "message" is sent with empty text rather than left out, so the ones after it
  // keep their numbers.
  for (std::size_t i = 0; i < comments.size(); ++i)
    list.push_back(json{{"comment", json_text_member(comments[i], "message").value_or("")}, {"index", i}});
  // The json_object format asks for an object at the top level, which matches the "results"
  // wrapper in the prompt. Temperature 0 keeps the classification as steady as the model allows.
  return json{{"messages", json::array({json{{"role", "system"}, {"content", kSystemPrompt}},
                                        json{{"role", "user"}, {"content", kUserPromptHead + dump_compact(list)}}})},
              {"model", kSongRequestAiModel},
              {"response_format", json{{"type", "json_object"}}},
              {"temperature", 0}};
}

DResult<json> groq_song_request_completion(const std::string& key, const std::vector<json>& comments,
                                           const std::stop_token& stop) {
  // The path begins with a slash, so the configured origin should end without one.
  const std::string url = trim(build_settings().ai_origin) + kGroqCompletionsPath;
  auto reply = post_json(url, trim(key), dump_compact(groq_song_request_body(comments)), stop);
  if (!reply) return fail("Groq tidak dapat dihubungi: " + reply.error());
  // The body is parsed before the status is checked, because an error status may carry its message
  // there. An error page that isn't JSON therefore reports an invalid reply, not a failed request.
  auto answer = parse_json(reply->body);
  if (!answer) return fail("Respons Groq tidak valid: " + answer.error());
  if (reply->status < 200 || reply->status > 299) {
    const json* message = at_pointer(*answer, "/error/message");
    return fail(message && message->is_string() ? message->get<std::string>() : std::string("Groq request gagal"));
  }
  const json* content = at_pointer(*answer, "/choices/0/message/content");
  if (!content || !content->is_string()) return fail("Groq tidak mengembalikan hasil classifier.");
  // The content is text such as {"results":[]} inside a JSON string, so it needs a second parse.
  auto classified = parse_json(content->get<std::string>());
  if (!classified) return fail("JSON classifier Groq tidak valid: " + classified.error());
  return std::move(*classified);
}

// Takes the same path as a real batch, so it sends a request under the key. The default stop token
// can't be stopped, which leaves the time-out as the limit on waiting.
DResult<void> test_groq_song_request_key(const std::string& key) {
  const json sample{{"message", "Gedung Tua"}, {"username", "test"}, {"displayName", "Test"}};
  auto answer = groq_song_request_completion(key, {sample});
  if (!answer) return fail(answer.error());
  return {};
}

}  // namespace velmo
