/*
 * Finds the room id of a user's live through a web lookup. fetch_room_id checks the name, builds a
 * client and the URL from the same parameters, awaits the answer and hands its body to
 * parse_room_answer. That parser needs no network and turns each way an answer can fall short into
 * its own error kind. The service pointer in the parameters must be set, since both the Referer
 * header and the URL are built from its web root.
 */
#include "harbex_live/src/http/api.h"

#include <nlohmann/json.hpp>

#include "harbex_live/src/http/ua.h"
#include "harbex_live/src/text.h"
#include "store/json_text.h"

namespace asio = boost::asio;

namespace harbex_live {

namespace {

// The body as text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    // One U+FFFD per broken sequence (maximal-subpart replacement).
    const Utf8Sequence seq = utf8_sequence_at(in, i);
    if (seq.length > 0 && seq.valid == seq.length) {
      out.append(in, i, seq.length);
      i += seq.length;
    } else {
      out += "\xEF\xBF\xBD";
      // At least one byte is always skipped, or the loop would never end. With length 3 and valid
      // 2, one U+FFFD replaces two bytes and the third is examined afresh.
      i += seq.valid == 0 ? 1 : seq.valid;
    }
  }
  return out;
}

std::optional<std::int64_t> as_i64(const nlohmann::json* v) {
  if (v == nullptr) return std::nullopt;
  // The library also reports unsigned values as integers, so they are split off for a range check.
  // 9223372036854775808 gives nullopt, as do floats and strings.
  if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(INT64_MAX)) return static_cast<std::int64_t>(u);
  }
  return std::nullopt;
}

const nlohmann::json* at_pointer(const nlohmann::json& doc, const char* pointer) {
  nlohmann::json::json_pointer p(pointer);
  // at() throws on a missing path, hence the test first. The result points into doc and is valid
  // only as long as doc is.
  return doc.contains(p) ? &doc.at(p) : nullptr;
}

}  // namespace

std::tuple<std::string, std::string, std::string> FetchParams::resolve_locale() const {
  auto [sys_language, sys_region] = system_locale();
  // Language and region fall back separately: "de" with no region on an en/US system gives
  // "de-US".
  std::string lang = language ? *language : sys_language;
  std::string reg = region ? *region : sys_region;
  std::string browser = lang + "-" + reg;
  return {std::move(lang), std::move(reg), std::move(browser)};
}

LiveResult<HttpClientOptions> build_client(const FetchParams& params) {
  HttpClientOptions options;
  options.user_agent = params.user_agent ? *params.user_agent : random_ua();
  options.default_headers.push_back("Referer: " + params.service->web_root);
  if (params.cookie && !params.cookie->empty()) {
    for (char ch : *params.cookie) {
      auto b = static_cast<unsigned char>(ch);
      // Control bytes other than tab are refused, because a CR or LF would end the header line
      // early. Bytes from 0x80 up pass.
      if ((b <= 0x08) || (b >= 0x0A && b <= 0x1F) || b == 0x7F)
        return std::unexpected(TikTokLiveError::invalid("failed to parse header value"));
    }
    options.default_headers.push_back("Cookie: " + *params.cookie);
  }
  options.proxy = params.proxy;
  options.timeout = params.timeout;
  options.follow_redirects = true;
  options.service = params.service;
  return make_http_client(std::move(options));
}

std::string room_lookup_url(const std::string& web_root, const std::string& name, const std::string& language,
                            const std::string& browser_language, const std::string& region) {
  // The path is appended directly, so web_root has to end with a slash.
  return web_root + "api-live/user/room?aid=1988&app_name=tiktok_web&device_platform=web_pc&app_language=" +
         percent_encode(language) + "&browser_language=" + percent_encode(browser_language) +
         "&region=" + percent_encode(region) + "&user_is_login=false&uniqueId=" + percent_encode(name) +
         "&sourceType=54&staleTime=600000";
}

LiveResult<std::string> parse_room_answer(const std::string& body, const std::string& name) {
  // A page that is no JSON at all (an HTML challenge, say) reads as
  // "expected value ...", which the application explains as such.
  auto read = velmo::read_json_text(lossy_utf8(body));
  if (!read) return std::unexpected(TikTokLiveError::json(read.error().text));
  const nlohmann::json& doc = *read;
  std::optional<std::int64_t> status_code;
  // The const operator[] may only be used on a key that exists, and only on an object, so both are
  // checked before it.
  if (doc.is_object()) status_code = as_i64(doc.contains("statusCode") ? &doc["statusCode"] : nullptr);
  if (!status_code) return std::unexpected(TikTokLiveError::invalid("no statusCode in response"));
  // Must come before the general nonzero test, which would otherwise report this code as an
  // invalid response.
  if (*status_code == 19881007) return std::unexpected(TikTokLiveError::user_not_found(name));
  if (*status_code != 0)
    return std::unexpected(TikTokLiveError::invalid("tiktok api statusCode=" + std::to_string(*status_code)));

  const nlohmann::json* room = at_pointer(doc, "/data/user/roomId");
  if (room == nullptr || !room->is_string()) return std::unexpected(TikTokLiveError::room_id_missing());
  std::string room_id = room->get<std::string>();
  // An empty or "0" id counts as not live, while an absent or non-string one, such as a bare
  // number, was already reported as a missing room id.
  if (room_id.empty() || room_id == "0") return std::unexpected(TikTokLiveError::host_not_online("no active room"));

  std::optional<std::int64_t> status = as_i64(at_pointer(doc, "/data/liveRoom/status"));
  // The user's status is consulted only when the live room has no usable integer. Room status 4
  // with user status 2 therefore fails with "status=4", and neither present reads as 0.
  if (!status) status = as_i64(at_pointer(doc, "/data/user/status"));
  std::int64_t live_status = status.value_or(0);
  if (live_status != 2)
    return std::unexpected(TikTokLiveError::host_not_online("status=" + std::to_string(live_status)));
  return room_id;
}

// params is held by reference across the suspension and must outlive the awaitable. username is
// taken by value, so it lives in the coroutine frame.
asio::awaitable<LiveResult<std::string>> fetch_room_id(const FetchParams& params, std::string username) {
  std::string name(bare_user_name(username));
  if (has_control_chars(name))
    co_return std::unexpected(TikTokLiveError::invalid_url("user name holds a control character"));
  auto client = build_client(params);
  if (!client) co_return std::unexpected(client.error());
  auto [language, region, browser_language] = params.resolve_locale();
  std::string url = room_lookup_url(params.service->web_root, name, language, browser_language, region);
  auto response = co_await http_get(*client, std::move(url), true);
  if (!response) co_return std::unexpected(TikTokLiveError::http(response.error().text));
  co_return parse_room_answer(response->body, name);
}

}  // namespace harbex_live
