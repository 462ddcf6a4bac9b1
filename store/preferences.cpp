/*
 * Stores preferences as records in the key-value store and builds the JSON answers about them.
 * preference_key folds the caller's namespace and key into one store key, and everything lies
 * under the store namespace "preferences". The answers repeat the namespace and key as the caller
 * gave them, not in their sanitized form. numeric_preference_or reads the same records for native
 * code and turns every failure into its fallback.
 */
#include "store/preferences.h"

#include "platform/clock.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

json answer_head(const std::string& ns, const std::string& key) {
  return json{{"key", key}, {"namespace", ns}, {"ok", true}};
}

// A text that is blank after trimming counts as absent: {"key": "  "} gives the fallback, just as
// a number or a missing member does.
std::string body_text_or(const json& body, const char* member, const char* fallback) {
  if (body.is_object()) {
    const auto it = body.find(member);
    if (it != body.end() && it->is_string()) {
      std::string text = trim(it->get_ref<const std::string&>());
      if (!text.empty()) return text;
    }
  }
  return fallback;
}

}  // namespace

json to_json(const PreferenceRecord& record) { return json{{"value", record.value}, {"updatedAt", record.updated_at}}; }

// Reads, writes and deletions all build their key here; a change to the format would leave records
// already stored out of reach.
std::string preference_key(std::string_view ns, std::string_view key) {
  return sanitize_segment(ns, kPreferencesNamespace) + ":" + sanitize_segment(key, "key");
}

DResult<json> get_preference(StoreState& store, const std::string& ns, const std::string& key) {
  auto stored = kv_get(store, kPreferencesNamespace, preference_key(ns, key));
  if (!stored) return fail(stored.error());
  json answer = answer_head(ns, key);
  answer["ok"] = stored->has_value();
  // This is the whole record, so the setting itself lies at answer["value"]["value"];
  // set_preference answers the bare value instead.
  answer["value"] = stored->has_value() ? std::move(**stored) : json(nullptr);
  return answer;
}

DResult<json> set_preference(StoreState& store, const std::string& ns, const std::string& key, const json& value) {
  // The clock is read once for the record, so the stored `updatedAt` and the answered one agree.
  // The row's own updated_at column is read separately when the row is written.
  const PreferenceRecord record{value, now_ms()};
  if (auto r = kv_set(store, kPreferencesNamespace, preference_key(ns, key), to_json(record)); !r)
    return fail(r.error());
  json answer = answer_head(ns, key);
  answer["updatedAt"] = record.updated_at;
  answer["value"] = record.value;
  return answer;
}

DResult<json> delete_preference(StoreState& store, const std::string& ns, const std::string& key) {
  if (auto r = kv_delete(store, kPreferencesNamespace, preference_key(ns, key)); !r) return fail(r.error());
  return answer_head(ns, key);
}

// A body that is not an object gives both fallback names and a null value. An absent "value" and
// an explicit null end up the same.
PreferenceBody local_json_preference_body(const json& body) {
  PreferenceBody out{body_text_or(body, "namespace", kPreferencesNamespace), body_text_or(body, "key", "key"), nullptr};
  if (body.is_object()) {
    if (const auto it = body.find("value"); it != body.end()) out.value = *it;
  }
  return out;
}

// A stored 5 gives 5, while -1, 5.0 and "5" give `fallback`. So do a missing record, a row that
// cannot be opened and a database failure, which a caller cannot tell apart.
std::uint64_t numeric_preference_or(StoreState& store, std::string_view key, std::uint64_t fallback) {
  auto stored = kv_get(store, kPreferencesNamespace, preference_key("app-rules", key));
  if (!stored || !stored->has_value()) return fallback;
  const json& record = **stored;
  if (!record.is_object()) return fallback;
  const auto it = record.find("value");
  if (it == record.end()) return fallback;
  // Only integers written without a fraction or decimal point count; a
  // non-negative one is read as unsigned whichever way the parser kept it.
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(it->get<std::int64_t>());
  return fallback;
}

}  // namespace velmo
