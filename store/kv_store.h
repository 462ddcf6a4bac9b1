#pragma once
// The sealed key-value store over the table `kv`: every value a JSON document
// sealed with the local key, addressed by namespace and key.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/store_state.h"

namespace velmo {

DResult<std::optional<nlohmann::json>> kv_get(StoreState& store, const std::string& ns, const std::string& key);
DResult<void> kv_set(StoreState& store, const std::string& ns, const std::string& key, const nlohmann::json& value);
// Stores a text that is already in stored form (`stored_json_text`) as it
// stands; answers the sealed bytes the row now holds.
DResult<std::vector<std::uint8_t>> kv_set_text(StoreState& store, const std::string& ns, const std::string& key,
                                               std::string_view text);
DResult<void> kv_delete(StoreState& store, const std::string& ns, const std::string& key);
// Deletes every row of `ns` but the `keep` rows added last (a row that is
// overwritten keeps its place); answers how many were deleted.
DResult<std::int64_t> kv_keep_newest(StoreState& store, const std::string& ns, std::int64_t keep);
DResult<std::vector<std::pair<std::string, nlohmann::json>>> kv_list_namespace(StoreState& store,
                                                                               const std::string& ns);

// The sealed bytes of a row, unopened, or none when there is no row. Lets a
// caller tell a row it cannot open apart from a lock or database failure.
DResult<std::optional<std::vector<std::uint8_t>>> kv_get_sealed(StoreState& store, const std::string& ns,
                                                                const std::string& key);
// A row's sealed bytes read against bytes the caller already has: compared
// where they lie and copied only when they differ (a kept document may be a
// few hundred kilobytes, read for every change).
struct SealedRead {
  enum class Kind { NoRow, Known, Other };
  Kind kind = Kind::NoRow;
  std::vector<std::uint8_t> bytes;  // the row's bytes when `Other`
};
DResult<SealedRead> kv_read_sealed(StoreState& store, const std::string& ns, const std::string& key,
                                   std::span<const std::uint8_t> known);

// A document as it was last read from its row, with the row's sealed bytes.
struct KeptDocument {
  std::vector<std::uint8_t> sealed;
  nlohmann::json value;
};

// Brings `kept` up to date with its row: when the row holds the very bytes
// that were kept, the kept value stands without being opened again;
// otherwise the row is opened and what `shape` makes of its value is kept
// (the value itself without one). Afterwards `kept` is empty when there is no
// row, and on a failure.
using KeptShape = std::function<nlohmann::json(nlohmann::json)>;
DResult<void> kv_get_kept(StoreState& store, const std::string& ns, const std::string& key,
                          std::optional<KeptDocument>& kept, const KeptShape& shape = {});

// Stores the value only when the pair has no row yet; true when it did. An
// existing row, whatever it holds, is left as it is.
DResult<bool> kv_insert_if_absent(StoreState& store, const std::string& ns, const std::string& key,
                                  const nlohmann::json& value);

// Replaces the row's value with `next` only when the row still holds `seen`
// (compared as JSON under the database lock); true when it was replaced. A
// row changed or deleted since it was read is left as it is.
DResult<bool> kv_replace_if_unchanged(StoreState& state, const std::string& ns, const std::string& key,
                                      const nlohmann::json& seen, const nlohmann::json& next);

}  // namespace velmo
