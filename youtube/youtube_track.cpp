/*
 * Turns one request into a finished track record, going from cheap steps to costly ones. The
 * request text becomes either a link or a search text, which gives the cache key; a stored record
 * is reused only while the files it names can still be served. Otherwise yt-dlp supplies the
 * metadata, the video id is checked, the audio is downloaded and the thumbnail is saved if
 * possible. The record is stored last, so it names only files that were already written. File
 * names join the id and the clock's time, and that stem is how a download's output is found or
 * cleared away.
 */
#include "youtube/youtube_track.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "overlay_server/safe_file_name.h"
#include "platform/build_settings.h"
#include "routes/api_route_support.h"
#include "routes/http_text.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "store/text.h"
#include "store/whole_file.h"
#include "youtube/youtube_folders.h"
#include "youtube/youtube_links.h"
#include "youtube/youtube_thumbnail.h"

namespace velmo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A sanitised id is cut to this many characters, so that a file stem with
// its time stays within what the file routes' name check keeps unchanged.
constexpr std::size_t kMaxIdStemChars = 60;

std::string text_member(const json& object, const char* name) { return json_text_member(object, name).value_or(""); }

std::string trimmed_member(const json& object, const char* name) { return trim(text_member(object, name)); }

// Whether `name` is a regular file of `folder` that the file routes would
// serve: a name their check leaves unchanged, not a link.
bool is_servable_file(const fs::path& folder, const std::string& name) {
  // An empty name is refused first, since joining it to the folder would name the folder itself.
  if (name.empty() || sanitize_file_name(name) != name) return false;
  std::error_code ec;
  // symlink_status looks at the link rather than its target, so a link is not a regular file here.
  // A missing file also gives false, without throwing.
  return fs::is_regular_file(fs::symlink_status(folder / name, ec));
}

// The stored track when its files are still there.
std::optional<json> cached_track(StoreState& store, const std::string& key) {
  auto stored = kv_get(store, kYouTubeCacheNamespace, key);
  // A failed read, an absent key and a value that is not an object all count as a miss, so the
  // caller simply resolves the request again.
  if (!stored || !*stored || !(*stored)->is_object()) return std::nullopt;
  const json& track = **stored;
  const auto audio = json_text_member(track, "audioFile");
  if (!audio || trim(*audio).empty()) return std::nullopt;
  auto audio_dir = youtube_audio_dir(store.data_dir);
  if (!audio_dir || !is_servable_file(*audio_dir, *audio)) return std::nullopt;
  // A null or blank "thumbnailFile" is still a hit, because the thumbnail is optional. A named
  // thumbnail that has gone makes the whole record a miss, and the audio is then downloaded again
  // too.
  if (const auto thumb = json_text_member(track, "thumbnailFile"); thumb && !trim(*thumb).empty()) {
    auto thumb_dir = youtube_thumbnail_dir(store.data_dir);
    if (!thumb_dir || !is_servable_file(*thumb_dir, *thumb)) return std::nullopt;
  }
  return track;
}

// yt-dlp reads "%" in its output template as the start of a field; a folder
// path with "%" in it is written with each one doubled.
std::string template_folder(const fs::path& folder) {
  // For example "/media/50%" becomes "/media/50%%", which yt-dlp reads back as a single "%". Only
  // the folder goes through here; the "%(ext)s" field is added afterwards and must stay undoubled.
  std::string out;
  for (const char c : utf8_lossy(folder.string())) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Has no trailing slash, so callers append a path that starts with "/".
std::string local_base() {
  const auto& s = build_settings();
  return "http://" + s.local_host + ":" + std::to_string(s.local_port);
}

// Files a failed download left under this resolution's stem.
void remove_partial_files(const fs::path& folder, const std::string& stem) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The dot ends the stem: "abc-17" matches "abc-17.m4a" but not "abc-170.m4a", which belongs to
    // another download.
    if (!utf8_lossy(it->path().filename().string()).starts_with(stem + ".")) continue;
    std::error_code kind_ec;
    if (fs::is_directory(it->symlink_status(kind_ec))) continue;
    // Each removal has its own error code, so a file that cannot be deleted does not end the loop,
    // which stops on `ec`.
    std::error_code rm_ec;
    fs::remove(it->path(), rm_ec);
  }
}

// The downloaded file: the first non-empty servable file named stem + ".".
DResult<std::string> find_audio_file(const fs::path& folder, const std::string& stem) {
  // yt-dlp picks the extension, so the file's full name is unknown until the folder is searched
  // for the stem.
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail(DesktopError::io(ec));
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return fail(DesktopError::io(ec));
    const std::string name = utf8_lossy(it->path().filename().string());
    if (!name.starts_with(stem + ".") || !is_servable_file(folder, name)) continue;
    std::error_code size_ec;
    const auto size = it->file_size(size_ec);
    if (!size_ec && size != 0) return name;
  }
  // Also reached when yt-dlp reported success but left no usable file; its exit status alone is
  // not taken as proof of a download.
  return fail("Audio YouTube tidak berhasil dicache.");
}

// Runs yt-dlp with a stem made for this call, then looks that stem up in the audio folder. Returns
// the bare file name, not a path, which is the form the record and the audio address need.
DResult<std::string> download_audio(platform::App& app, StoreState& store, const std::string& video_id,
                                    const std::string& id_stem) {
  auto audio_dir = youtube_audio_dir(store.data_dir);
  if (!audio_dir) return fail(audio_dir.error());
  // Id "abc" at time 1700000000000 gives the stem "abc-1700000000000", so a later download of the
  // same video gets a different name.
  const std::string stem = id_stem + "-" + std::to_string(now_ms(app.clock()));
  const std::string pattern = template_folder(*audio_dir) + "/" + stem + ".%(ext)s";
  auto cache_dir = youtube_cache_dir(store.data_dir);
  if (!cache_dir) return fail(cache_dir.error());
  // The format alternatives are tried from left to right: m4a audio, webm audio, any audio-only
  // format, then the best format with sound and picture together.
  const std::vector<std::string> args = {"-f",
                                         "bestaudio[ext=m4a]/bestaudio[ext=webm]/bestaudio/best",
                                         "--cache-dir",
                                         utf8_lossy(cache_dir->string()),
                                         "--no-playlist",
                                         "--no-warnings",
                                         "--socket-timeout",
                                         "12",
                                         "--retries",
                                         "1",
                                         "--max-filesize",
                                         "40M",
                                         "-o",
                                         pattern,
                                         youtube_watch_url(video_id)};
  const auto limit = std::chrono::milliseconds(build_settings().ytdlp_download_timeout_ms);
  auto ran = run_ytdlp(store.data_dir, args, limit);
  // The folder is searched only after a successful run; otherwise yt-dlp's own failure text is
  // kept. Either kind of failure clears this stem's files and leaves other tracks alone.
  auto file = ran ? find_audio_file(*audio_dir, stem) : fail(ran.error());
  if (!file) remove_partial_files(*audio_dir, stem);
  return file;
}

// Takes the metadata's single "thumbnail", then its "thumbnails" list, then an address built from
// the video id. The list is read from the end because yt-dlp sorts it from worst to best: with
// addresses a, b and a last entry without one, b is used.
std::string remote_thumbnail_address(const json& metadata, const std::string& video_id) {
  if (auto t = trimmed_member(metadata, "thumbnail"); !t.empty()) return t;
  if (const auto it = metadata.find("thumbnails"); it != metadata.end() && it->is_array()) {
    for (auto e = it->rbegin(); e != it->rend(); ++e) {
      if (auto url = json_text_member(*e, "url")) return *url;
    }
  }
  return youtube_still_image_url(video_id);
}

// Best effort: the saved file's name, or nothing.
std::optional<std::string> save_thumbnail(platform::App& app, StoreState& store, const std::string& remote,
                                          const std::string& id_stem) {
  const std::string address = trim(remote);
  if (address.empty()) return std::nullopt;
  // The address and the reach are captured by value, and the reach is looked up here before the
  // task is handed over, so the task refers to none of this function's locals.
  auto fetched = run_on_runtime(
      app, [address, reach = registered_fetch_reach(app)] { return download_youtube_thumbnail_file(address, reach); });
  if (!fetched || fetched->bytes.empty()) return std::nullopt;
  auto dir = youtube_thumbnail_dir(store.data_dir);
  if (!dir) return std::nullopt;
  // The clock is read again after the fetch, so the thumbnail's time may differ from the audio's.
  // The two files are tied together by the record, not by a shared stem.
  const std::string name = id_stem + "-" + std::to_string(now_ms(app.clock())) + "." +
                           youtube_thumbnail_extension(fetched->content_type, address);
  if (!write_whole_file(*dir / name, fetched->bytes, 0644)) return std::nullopt;
  return name;
}

// Blank values are passed over as if absent: a blank "artist" with no "creator" and an "uploader"
// of "X" gives "X".
std::string first_artist(const json& metadata) {
  for (const char* key : {"artist", "creator", "uploader", "channel"}) {
    if (auto v = trimmed_member(metadata, key); !v.empty()) return v;
  }
  return "YouTube";
}

}  // namespace

// The prefix is part of the hashed text, so a link and a search for the same characters get
// different keys. The searches " Lagu Baru " and "lagu baru" both hash "query:lagu baru".
std::string youtube_cache_key(bool is_link, std::string_view text) {
  const std::string request_key = (is_link ? "url:" : "query:") + to_lower_unicode(trim(text));
  return "track:" + sha256_hex(request_key);
}

json choose_youtube_search_entry(const json& answer) {
  const json* best = nullptr;
  std::int64_t best_rank = 0;
  if (const auto it = answer.find("entries"); it != answer.end() && it->is_array()) {
    for (const auto& entry : *it) {
      if (!json_text_member(entry, "id")) continue;
      // contains() must come first: operator[] on a const object needs the key to exist.
      const std::int64_t rank = entry.contains("view_count") ? json_i64(entry["view_count"]).value_or(0) : 0;
      // The null test lets the first usable entry in whatever its rank, even a negative one. Ranks
      // 5, 9, 9 select the third entry.
      if (best == nullptr || rank >= best_rank) {
        best = &entry;
        best_rank = rank;
      }
    }
  }
  return best != nullptr ? *best : answer;
}

std::int64_t youtube_duration_seconds(const json& metadata) {
  const auto duration = json_member_number(metadata, "duration");
  if (!duration) return 180;
  // Range-checked before the conversion: a huge or negative value from the
  // outside program never reaches an undefined cast.
  const double rounded = std::round(*duration);
  // Written as a negated comparison so that NaN also ends here. 14.4 rounds to 14 and becomes 15,
  // while 212.5 gives 213.
  if (!(rounded >= 15.0)) return 15;
  // The bound lies just under 2^63, about 9.22e18, the first value that a signed 64-bit number
  // cannot hold.
  if (rounded >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(rounded);
}

DResult<json> resolve_youtube_track(platform::App& app, StoreState& store, const json& request) {
  // The presence of the key decides, not its value: once "url" is there, "query" is not read, even
  // if "url" is blank or not text.
  const bool has_url_key = request.is_object() && request.contains("url");
  const std::string request_text = trimmed_member(request, has_url_key ? "url" : "query");
  // Only an https link to the service goes to yt-dlp as a link; any other
  // text is searched for.
  std::optional<std::string> link;
  if (has_url_key && !request_text.empty()) {
    if (is_youtube_link(request_text)) link = request_text;
  } else {
    link = extract_youtube_url(request_text);
  }
  if (!link && request_text.empty()) return fail("Komentar YouTube kosong.");

  // A text that holds a link is keyed by the extracted link alone, so different words around the
  // same link share one record.
  const std::string key = youtube_cache_key(link.has_value(), link ? *link : request_text);
  if (auto hit = cached_track(store, key)) return std::move(*hit);

  json metadata;
  if (link) {
    auto doc = run_ytdlp_json(store.data_dir, *link, true);
    if (!doc) return fail("Load YouTube URL gagal: " + doc.error().display());
    metadata = std::move(*doc);
  } else {
    // "ytsearch8:" asks yt-dlp for up to eight results. They arrive as a playlist, which is why
    // the single-video flag is off and one entry must then be chosen.
    auto doc = run_ytdlp_json(store.data_dir, "ytsearch8:" + request_text, false);
    if (!doc) return fail("Pencarian YouTube gagal: " + doc.error().display());
    metadata = choose_youtube_search_entry(*doc);
  }

  std::string video_id = trimmed_member(metadata, "id");
  // The metadata's own id wins; the addresses are tried in turn only while the id is still empty.
  for (const std::string& source :
       {trimmed_member(metadata, "webpage_url"), trimmed_member(metadata, "original_url"), link.value_or("")}) {
    if (!video_id.empty()) break;
    video_id = extract_youtube_video_id(source);
  }
  // Must stay ahead of the steps below, which build the watch address and the file names from this
  // id.
  if (!is_valid_youtube_video_id(video_id)) return fail("Video YouTube tidak ditemukan.");
  const std::string id_stem = cut_chars(sanitize_segment(video_id, "video"), kMaxIdStemChars);

  // Audio is required, so a failure ends the request before a thumbnail is fetched or a record
  // stored.
  auto audio_file = download_audio(app, store, video_id, id_stem);
  if (!audio_file) return fail("Audio YouTube gagal dicache: " + audio_file.error().display());

  const std::string remote = remote_thumbnail_address(metadata, video_id);
  // A missing thumbnail does not fail the request; the record then carries the remote address
  // instead.
  const auto thumbnail_file = save_thumbnail(app, store, remote, id_stem);

  std::string url;
  for (const std::string& candidate :
       {trimmed_member(metadata, "webpage_url"), trimmed_member(metadata, "original_url"), link.value_or("")}) {
    if (!candidate.empty()) {
      url = candidate;
      break;
    }
  }
  if (url.empty()) url = youtube_watch_url(video_id);
  std::string title = trimmed_member(metadata, "title");
  if (title.empty()) title = "YouTube Request";

  // "audioFile" and "thumbnailFile" hold bare names because cached_track checks them against the
  // media folders. A null "thumbnailFile" tells it that there is no local image to look for.
  json track = {
      {"artist", first_artist(metadata)},
      {"audioFile", *audio_file},
      {"audioUrl", local_base() + "/api/youtube/audio/" + *audio_file},
      {"durationSec", youtube_duration_seconds(metadata)},
      {"remoteThumbnail", remote},
      {"thumbnail", thumbnail_file ? local_base() + "/api/youtube/thumb/" + *thumbnail_file : remote},
      {"thumbnailFile", thumbnail_file ? json(*thumbnail_file) : json(nullptr)},
      {"title", title},
      {"url", url},
      {"videoId", video_id},
  };
  (void)kv_set(store, kYouTubeCacheNamespace, key, track);
  // The outcome of storing is ignored on purpose: the track is usable either way, and without a
  // record the same request is resolved again next time.
  return track;
}

}  // namespace velmo
