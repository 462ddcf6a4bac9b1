#pragma once
// The sequence number of feed entries, and the saturating sums that add up
// numbers pages and stored entries carry.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "store/json_members.h"
#include "store/saturating.h"

namespace velmo {

// The sequence value of a feed or join entry: its "seq" as a signed 64-bit
// integer; missing, fractional, out-of-range or non-numbers count as 0.
inline std::int64_t feed_seq_value(const nlohmann::json& entry) { return json_member_i64(entry, "seq").value_or(0); }

}  // namespace velmo
