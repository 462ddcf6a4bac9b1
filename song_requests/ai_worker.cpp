/*
 * Repeats a cycle that takes comments off the AI queue, sends them to the classifier as one batch
 * and turns the accepted results into playlist items. A cycle checks the settings, the key and the
 * stop request before it takes anything, because taken comments are not put back when the call
 * fails. The loop holds its records weakly and locks them just for the length of a cycle, so
 * waiting doesn't keep them alive.
 */
#include "song_requests/ai_worker.h"

#include <chrono>

#include "song_requests/ai_queue.h"
#include "song_requests/groq_client.h"
#include "song_requests/song_request_parser.h"
#include "song_requests/song_request_settings.h"
#include "song_requests/song_request_threads.h"
#include "store/json_members.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// Counted from the end of one cycle to the start of the next, so a slow classifier call stretches
// the interval.
constexpr std::chrono::seconds kCyclePause{5};

// The request a classifier result stands for, or nothing when the result is
// not a confident song request about a comment of the batch.
std::optional<SongRequestInput> accepted_request(const json& result, const std::vector<json>& batch) {
  // The index ties a result to its comment: for a batch of 3, 0 to 2 pass, while -1 and 3 are
  // refused.
  const auto index = json_member_i64(result, "index");
  if (!index || *index < 0 || static_cast<std::uint64_t>(*index) >= batch.size()) return std::nullopt;
  const auto is_song = result.find("isSongRequest");
  if (is_song == result.end() || !is_song->is_boolean() || !is_song->get<bool>()) return std::nullopt;
  const auto confidence = result.find("confidence");
  // The type is tested first because get<double> throws on a string. A confidence of exactly 0.75
  // passes; the negated comparison would also refuse a NaN.
  if (confidence == result.end() || !confidence->is_number() || !(confidence->get<double>() >= kSongRequestAiThreshold))
    return std::nullopt;
  const std::string title = json_text_member(result, "title").value_or("");
  if (trim(title).empty()) return std::nullopt;
  const json& entry = batch[static_cast<std::size_t>(*index)];
  const std::string username = json_text_member(entry, "username").value_or("");
  // The requester and the message come from the queued entry, not from the classifier, whose
  // answer supplies just the title, artist and confidence.
  return SongRequestInput{title,
                          json_text_member(result, "artist").value_or(""),
                          username,
                          json_text_member(entry, "displayName").value_or(username),
                          json_text_member(entry, "avatar").value_or(""),
                          "ai",
                          "candidate",
                          confidence->get<double>(),
                          json_text_member(entry, "message").value_or("")};
}

}  // namespace

void process_song_request_ai_batch(StoreState& store, SongRequestsState& songs, const std::stop_token& stop) {
  auto settings = song_request_settings(store, songs);
  if (!settings) return;
  if (!song_request_setting_on(*settings, "enabled")) {
    // Dropping the queue keeps old comments from being classified when requests are turned on
    // again.
    empty_song_request_ai_queue(songs);
    return;
  }
  // Unlike the case above, this leaves the queued comments in place.
  if (!song_request_setting_on(*settings, "smartAiEnabled")) return;
  const std::string key = song_request_ai_key(*settings);
  if (key.empty() || stop.stop_requested()) return;
  const auto batch = take_song_request_ai_batch(songs, kSongRequestAiBatchLimit);
  if (batch.empty()) return;
  auto answer = groq_song_request_completion(key, batch, stop);
  if (!answer || !answer->is_object()) return;
  const auto results = answer->find("results");
  if (results == answer->end() || !results->is_array()) return;
  for (const auto& result : *results) {
    if (!result.is_object()) continue;
    // A refused result or a failed add doesn't stop the remaining results.
    if (auto request = accepted_request(result, batch)) (void)add_song_request_item(store, songs, *request);
  }
}

void run_song_request_ai_worker(Clock& clock, const std::weak_ptr<StoreState>& store,
                                const std::weak_ptr<SongRequestsState>& songs, const std::stop_token& stop) {
  // The wait comes first, so the first cycle runs one pause after the start; a false answer from
  // the wait ends the loop.
  while (clock.sleep_for(kCyclePause, stop)) {
    auto s = store.lock();
    auto q = songs.lock();
    if (s && q) process_song_request_ai_batch(*s, *q, stop);
  }
}

DResult<void> start_song_request_ai_worker(platform::App& app) {
  // The loop reaches the application only through these, so it may still be
  // running while the application lets go of its records.
  Clock& clock = app.clock();
  std::weak_ptr<StoreState> store = app.state<StoreState>();
  std::weak_ptr<SongRequestsState> songs = app.state<SongRequestsState>();
  // The clock is captured by reference while the records are weak, so the clock must outlive the
  // thread.
  return start_song_request_thread(
      app, [&clock, store = std::move(store), songs = std::move(songs)](const std::stop_token& stop) {
        run_song_request_ai_worker(clock, store, songs, stop);
      });
}

}  // namespace velmo
