#pragma once
// Builders of what the push server stand-in sends: push frames, message
// batches (plain or gzip), and a few service messages, encoded by the small
// writer in pb.h (field numbers as the service uses them).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/fakes/live/pb.h"

namespace velmo::fakes {

// One message of a batch: method name and encoded payload.
struct BatchMessage {
  std::string method;
  std::string payload;
};

std::string push_frame(const std::string& payload_type, const std::string& payload, std::uint64_t log_id = 0);
std::string response(const std::vector<BatchMessage>& messages, bool needs_ack = false,
                     const std::string& internal_ext = {});
std::string gzip(const std::string& data, int level = 6);
// A "msg" frame carrying the batch, gzip-compressed when `compressed`.
std::string msg_frame(const std::vector<BatchMessage>& messages, bool compressed = true, bool needs_ack = false,
                      const std::string& internal_ext = {}, std::uint64_t log_id = 0);

pb::Writer user(std::int64_t user_id, const std::string& unique_id, const std::string& nickname,
                const std::string& avatar_url = {});
BatchMessage chat(const pb::Writer& user, const std::string& comment);
BatchMessage like(const pb::Writer& user, std::int32_t count);
BatchMessage member(const pb::Writer& user, std::int32_t action);
BatchMessage social(const pb::Writer& user, std::int64_t action);
BatchMessage control(std::int32_t action);
BatchMessage room_user_seq(std::int64_t viewers, std::int64_t total);
BatchMessage gift(const pb::Writer& user, std::int32_t gift_id, const std::string& name, std::int32_t diamonds,
                  std::int32_t gift_type, std::int32_t repeat_count, bool repeat_end, std::uint64_t group_id);

}  // namespace velmo::fakes
