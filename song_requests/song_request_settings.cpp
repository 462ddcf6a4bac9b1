/*
 * Reads, changes and presents the settings document of the song requests. song_request_settings
 * lays the stored members over the defaults, and the helpers below pick single values out of that
 * result. Since a stored member may have any type, those helpers check the type again and fall
 * back to a default. The two changing functions take `settings_turn` first, then read, change,
 * store the whole document and answer with the public view, which carries the AI key only in
 * masked form.
 */
#include "song_requests/song_request_settings.h"

#include <algorithm>
#include <mutex>

#include "song_requests/ai_queue.h"
#include "song_requests/groq_client.h"
#include "song_requests/playlist_store.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/preferences.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kDefaultTheme = "karaoke-queue";
constexpr const char* kOtherTheme = "velmo-playlist";
constexpr const char* kDefaultOverlayTitle = "REQUEST LAGU";
constexpr std::int64_t kDefaultVisibleCount = 5;
// Applied both when a page's list is stored and when the stored list is read, so a longer stored
// list is cut on use as well.
constexpr std::size_t kMaxPrefixes = 8;
constexpr std::size_t kMaxPrefixChars = 24;
constexpr std::size_t kMaxOverlayTitleChars = 60;

json default_prefixes() { return json::array({"request", "req"}); }

json default_settings() {
  return json{{"enabled", false},
              {"prefixes", default_prefixes()},
              {"smartAiEnabled", false},
              {"groqApiKey", ""},
              {"theme", kDefaultTheme},
              {"overlayTitle", kDefaultOverlayTitle},
              {"visibleCount", kDefaultVisibleCount}};
}

bool is_theme(const json& v) { return v.is_string() && (v == kDefaultTheme || v == kOtherTheme); }

// Used on the way in and on the way out, so a stored number outside the range is still shown
// within it: 0 becomes 1, 40 becomes 12.
std::int64_t clamp_visible_count(std::int64_t n) { return std::clamp<std::int64_t>(n, 1, 12); }

// The stored form of a page's "prefixes" list.
json cleaned_prefixes(const json& input) {
  json out = json::array();
  for (const auto& p : input) {
    // The cap counts the texts kept so far, not the input's elements, so skipped ones take no
    // place: [1, " ", "req"] gives ["req"].
    if (out.size() == kMaxPrefixes) break;
    if (!p.is_string()) continue;
    const std::string t = trim(p.get<std::string>());
    if (!t.empty()) out.push_back(cut_chars(t, kMaxPrefixChars));
  }
  // A list with nothing usable in it stores the defaults, so a page cannot leave the song requests
  // without a command.
  return out.empty() ? default_prefixes() : out;
}

// Changes `settings` in place, member by member. One that is absent or refused keeps its present
// value, so a page may send just what it changed. Names not handled here, such as
// "testConnection", do not reach the stored document.
void apply_update(json& settings, const json& input) {
  if (!input.is_object()) return;
  const auto member = [&](const char* name) -> const json* {
    const auto it = input.find(name);
    return it == input.end() ? nullptr : &*it;
  };
  if (const json* v = member("enabled"); v && v->is_boolean()) settings["enabled"] = *v;
  if (const json* v = member("prefixes"); v && v->is_array()) settings["prefixes"] = cleaned_prefixes(*v);
  if (const json* v = member("smartAiEnabled"); v && v->is_boolean()) settings["smartAiEnabled"] = *v;
  if (const json* v = member("theme"); v && is_theme(*v)) settings["theme"] = *v;
  // A blank key leaves the stored one alone. The pages see only the masked key, so they can send
  // the field back empty without erasing it; erasing goes through delete_song_request_ai_key.
  if (auto key = json_text_member(input, "groqApiKey")) {
    if (std::string t = trim(*key); !t.empty()) settings["groqApiKey"] = std::move(t);
  }
  // Unlike the key, a blank title is taken and stored as the empty text.
  if (auto title = json_text_member(input, "overlayTitle"))
    settings["overlayTitle"] = cut_chars(trim(*title), kMaxOverlayTitleChars);
  if (auto count = json_member_i64(input, "visibleCount")) settings["visibleCount"] = clamp_visible_count(*count);
}

// "••••••••" and the last four characters of the key (all of a shorter one).
std::string masked_key(const std::string& key) {
  // Collects where each UTF-8 character begins (continuation bytes have the top bits 10), so the
  // cut cannot split a character and leave invalid text in the JSON. For the ten letters
  // "abcdefghij", `starts[6]` is taken and "ghij" stays visible.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < key.size(); ++i)
    if ((static_cast<unsigned char>(key[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t from = starts.size() > 4 ? starts[starts.size() - 4] : 0;
  return "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022" + key.substr(from);
}

DResult<void> store_settings(StoreState& state, const json& settings) {
  return kv_set(state, kSongRequestNamespace, kSongRequestSettingsKey, settings);
}

}  // namespace

DResult<json> song_request_settings(StoreState& state, SongRequestsState& songs) {
  // The stored members over the defaults, worked out once each time the row
  // changes rather than for every chat entry.
  const auto over_defaults = [](json stored) {
    json settings = default_settings();
    if (stored.is_object()) {
      // Members without a default are carried along too, so they survive the next store of the
      // whole document.
      for (auto& [key, value] : stored.items()) settings[key] = std::move(value);
    }
    return settings;
  };
  auto lock = songs.kept_settings.lock(kSongRequestSettingsLockFailed);
  if (!lock) return fail(lock.error());
  auto& kept = **lock;
  if (auto r = kv_get_kept(state, kSongRequestNamespace, kSongRequestSettingsKey, kept, over_defaults); !r)
    return fail(r.error());
  // Answers a copy, so update_song_request_settings can change it freely while the kept document
  // stays as it was read.
  return kept ? kept->value : default_settings();
}

// The order of the list is kept, because the title extraction takes the first prefix that yields a
// title. The lower-casing is needed there too: prefixes are compared with a lower-cased comment.
std::vector<std::string> song_request_prefixes(const json& settings) {
  std::vector<std::string> prefixes;
  if (const auto it = settings.find("prefixes"); it != settings.end() && it->is_array()) {
    for (const auto& p : *it) {
      if (prefixes.size() == kMaxPrefixes) break;
      if (!p.is_string()) continue;
      std::string t = trim(p.get<std::string>());
      if (!t.empty()) prefixes.push_back(to_lower_unicode(t));
    }
  }
  if (prefixes.empty()) prefixes = {"request", "req"};
  return prefixes;
}

bool song_request_setting_on(const json& settings, const char* name) {
  const auto it = settings.find(name);
  return it != settings.end() && it->is_boolean() && it->get<bool>();
}

std::string song_request_ai_key(const json& settings) {
  return trim(json_text_member(settings, "groqApiKey").value_or(""));
}

std::uint64_t song_request_playlist_limit(StoreState& state) {
  return std::max<std::uint64_t>(1, numeric_preference_or(state, kPlaylistLimitPreference, kDefaultPlaylistLimit));
}

json public_song_request_settings(StoreState& state, const json& settings) {
  const auto stored = [&](const char* name) -> const json* {
    const auto it = settings.find(name);
    return it == settings.end() ? nullptr : &*it;
  };
  // The test is made on the trimmed key, so a key of blanks counts as none and the mask stays
  // empty.
  const std::string key = json_text_member(settings, "groqApiKey").value_or("");
  const bool has_key = !trim(key).empty();
  const json* theme = stored("theme");
  const json* prefixes = stored("prefixes");
  return json{
      {"enabled", song_request_setting_on(settings, "enabled")},
      {"prefixes", prefixes ? *prefixes : json(nullptr)},
      {"smartAiEnabled", song_request_setting_on(settings, "smartAiEnabled")},
      {"hasApiKey", has_key},
      {"maskedApiKey", has_key ? masked_key(key) : std::string()},
      {"theme", theme && is_theme(*theme) ? theme->get<std::string>() : std::string(kDefaultTheme)},
      {"overlayTitle", json_text_member(settings, "overlayTitle").value_or(kDefaultOverlayTitle)},
      {"visibleCount", clamp_visible_count(json_member_i64(settings, "visibleCount").value_or(kDefaultVisibleCount))},
      {"maxList", song_request_playlist_limit(state)},
      {"model", kSongRequestAiModel}};
}

// The turn is held from the read to the store, the key test included. A second change therefore
// waits and starts from the result of this one instead of overwriting it.
DResult<json> update_song_request_settings(StoreState& state, SongRequestsState& songs, const json& input) {
  auto turn = songs.settings_turn.lock(kSongRequestSettingsLockFailed);
  if (!turn) return fail(turn.error());
  auto settings = song_request_settings(state, songs);
  if (!settings) return settings;
  apply_update(*settings, input);
  // Comes after apply_update, so the key tested is the one just sent, or the stored one when none
  // was sent. The flag is read from `input` because it is a request, not a setting.
  if (const auto it = input.find("testConnection");
      input.is_object() && it != input.end() && it->is_boolean() && it->get<bool>()) {
    const std::string key = json_text_member(*settings, "groqApiKey").value_or("");
    if (auto tested = test_groq_song_request_key(key); !tested) return fail(tested.error());
  }
  if (auto r = store_settings(state, *settings); !r) return fail(r.error());
  // Done only once the store has succeeded; a failed store leaves the waiting comments in place.
  if (!song_request_setting_on(*settings, "enabled")) empty_song_request_ai_queue(songs);
  return public_song_request_settings(state, *settings);
}

// Takes the same turn as an update, so an update running at the same time cannot write the old key
// back. Key and switch change in one store, so this call never leaves the classifier on with its
// key gone.
DResult<json> delete_song_request_ai_key(StoreState& state, SongRequestsState& songs) {
  auto turn = songs.settings_turn.lock(kSongRequestSettingsLockFailed);
  if (!turn) return fail(turn.error());
  auto settings = song_request_settings(state, songs);
  if (!settings) return settings;
  (*settings)["groqApiKey"] = "";
  (*settings)["smartAiEnabled"] = false;
  if (auto r = store_settings(state, *settings); !r) return fail(r.error());
  return public_song_request_settings(state, *settings);
}

}  // namespace velmo
