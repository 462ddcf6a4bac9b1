/*
 * Filters comment texts and keeps a bounded first-in, first-out queue of JSON entries without
 * duplicates. Beside the entries the queue holds their "seq" values and a count of entries lacking
 * one; adding and removing update these together, so the duplicate check needs no walk through the
 * queue. Adding doesn't apply the text filter itself. A taken entry's "seq" is forgotten, so the
 * same entry can be queued again later.
 */
#include "song_requests/ai_queue.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <climits>

#include "store/text.h"

namespace velmo {
namespace {

constexpr std::size_t kMinCandidateBytes = 2;
constexpr std::size_t kMaxCandidateBytes = 100;
constexpr std::size_t kMaxCandidateWords = 12;
constexpr std::array<std::string_view, 9> kGreetings = {"hai",     "halo",     "keren",     "hadir",       "follow",
                                                        "makasih", "semangat", "apa kabar", "terima kasih"};

bool has_letter_or_digit(std::string_view text) {
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  std::int32_t i = 0;
  while (i < n) {
    UChar32 c;
    // U8_NEXT moves i past the character and gives a negative c for malformed bytes, which are
    // passed over.
    U8_NEXT(text.data(), i, n, c);
    if (c >= 0 && is_unicode_alphanumeric(static_cast<char32_t>(c))) return true;
  }
  return false;
}

// An entry's "seq" member, or nullptr when it has none. Queued entries count
// as the same when their "seq" members are equal, or when neither has one.
const nlohmann::json* seq_of(const nlohmann::json& entry) {
  if (!entry.is_object()) return nullptr;
  const auto it = entry.find("seq");
  return it == entry.end() ? nullptr : &*it;
}

// Removes the oldest entry and answers it.
nlohmann::json take_oldest(SongRequestAiQueue& q) {
  // The caller holds the queue's lock and has made sure there is an entry; front on an empty queue
  // is undefined.
  nlohmann::json oldest = std::move(q.entries.front());
  q.entries.pop_front();
  // The member is read from the moved-out entry, as the queue's own element is gone. The find must
  // succeed, which holds because adding stores each queued "seq".
  if (const nlohmann::json* seq = seq_of(oldest))
    q.seqs.erase(q.seqs.find(*seq));
  else
    --q.without_seq;
  return oldest;
}

}  // namespace

bool song_request_ai_candidate_allowed(std::string_view text) {
  const std::string t = trim(text);
  // Sizes count bytes, not letters: 60 two-byte letters make 120 bytes and are refused.
  if (t.size() < kMinCandidateBytes || t.size() > kMaxCandidateBytes) return false;
  if (split_white(t).size() > kMaxCandidateWords) return false;
  if (t.find("http://") != std::string::npos || t.find("https://") != std::string::npos) return false;
  if (!has_letter_or_digit(t)) return false;
  const std::string lowered = to_lower_unicode(t);
  // Only a whole text equal to a greeting is refused: "Halo" is, "halo dunia" is not.
  return std::find(kGreetings.begin(), kGreetings.end(), lowered) == kGreetings.end();
}

void add_song_request_ai_entry(SongRequestsState& songs, const nlohmann::json& entry) {
  auto queue = songs.song_request_ai_queue.lock_unless_broken();
  if (!queue) return;
  auto& q = **queue;
  const nlohmann::json* seq = seq_of(entry);
  // While one entry without "seq" is queued, another is dropped even when its text differs.
  if (seq ? q.seqs.contains(*seq) : q.without_seq > 0) return;
  // The new entry goes in before the trimming, so with 200 queued it becomes the 201st and the
  // oldest one leaves.
  q.entries.push_back(entry);
  if (seq)
    q.seqs.insert(*seq);
  else
    ++q.without_seq;
  while (q.size() > kSongRequestAiQueueLimit) (void)take_oldest(q);
}

void empty_song_request_ai_queue(SongRequestsState& songs) {
  if (auto queue = songs.song_request_ai_queue.lock_unless_broken()) **queue = SongRequestAiQueue{};
}

std::vector<nlohmann::json> take_song_request_ai_batch(SongRequestsState& songs, std::size_t limit) {
  std::vector<nlohmann::json> batch;
  auto queue = songs.song_request_ai_queue.lock_unless_broken();
  if (!queue) return batch;
  auto& q = **queue;
  // Fixed before the loop, because each take shrinks the queue; a limit of 20 with 7 queued gives
  // 7.
  const std::size_t n = std::min(limit, q.size());
  batch.reserve(n);
  for (std::size_t i = 0; i < n; ++i) batch.push_back(take_oldest(q));
  return batch;
}

}  // namespace velmo
