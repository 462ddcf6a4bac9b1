#pragma once
// The AI classifier's client of the chat-completions service: one request
// per batch of comments under the user's own key, the answer's classifier
// JSON handed back, or one of five fixed failure texts.
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/desktop_error.h"

namespace velmo {

inline constexpr const char* kGroqCompletionsPath = "/openai/v1/chat/completions";

// The request body for a batch of feed entries (only "message" is read).
nlohmann::json groq_song_request_body(const std::vector<nlohmann::json>& comments);

// POSTs the batch to the build settings' AI origin and answers the parsed
// classifier content. Failures are Message errors with the texts
// "Groq tidak dapat dihubungi: {}", "Respons Groq tidak valid: {}", the
// service's own error message (or "Groq request gagal"), "Groq tidak
// mengembalikan hasil classifier." and "JSON classifier Groq tidak valid: {}".
// The exchange is given up after the build settings' AI time-out, which
// counts as not reaching the service; so is a stop request on `stop`.
DResult<nlohmann::json> groq_song_request_completion(const std::string& key,
                                                     const std::vector<nlohmann::json>& comments,
                                                     const std::stop_token& stop = {});

// Classifies one made-up comment with the key; any classifier answer counts
// as success.
DResult<void> test_groq_song_request_key(const std::string& key);

}  // namespace velmo
