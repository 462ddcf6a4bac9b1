#pragma once
// Preferences: small named settings the pages keep natively, each addressed
// by a preference namespace and a key, stored as a PreferenceRecord under the
// key-value namespace "preferences".
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

inline constexpr const char* kPreferencesNamespace = "preferences";

// The stored value: what the caller gave and when it was written.
struct PreferenceRecord {
  nlohmann::json value;
  std::int64_t updated_at = 0;
};
nlohmann::json to_json(const PreferenceRecord& record);

// sanitize_segment(namespace, "preferences") + ":" + sanitize_segment(key, "key").
std::string preference_key(std::string_view ns, std::string_view key);

// {"key", "namespace", "ok": whether a record is stored, "value": the record or null}.
DResult<nlohmann::json> get_preference(StoreState& store, const std::string& ns, const std::string& key);
// Stores a new record; {"key", "namespace", "ok": true, "updatedAt", "value"}.
DResult<nlohmann::json> set_preference(StoreState& store, const std::string& ns, const std::string& key,
                                       const nlohmann::json& value);
// Removes the record, if any; {"key", "namespace", "ok": true}.
DResult<nlohmann::json> delete_preference(StoreState& store, const std::string& ns, const std::string& key);

// What the local route's request body asks to set.
struct PreferenceBody {
  std::string ns;
  std::string key;
  nlohmann::json value;
};
// "namespace" and "key" when they are texts that are not blank (trimmed),
// else "preferences" and "key"; "value" or null.
PreferenceBody local_json_preference_body(const nlohmann::json& body);

// The non-negative integer stored as the "app-rules" preference `key`, else
// `fallback`; never fails.
std::uint64_t numeric_preference_or(StoreState& store, std::string_view key, std::uint64_t fallback);

}  // namespace velmo
