#pragma once
// The remote configuration manifest: fetched from the configured URL with a
// conditional request (at most once per 30 minutes unless forced), stored at
// "remote_config" / "manifest" with its entity tag, fetch time and digest.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

struct RemoteConfigStatus {
  bool checked = false;
  bool changed = false;
  std::string source;
  std::string config_version;
  std::string theme_manifest_version;
  std::int64_t last_checked_at = 0;
  std::int64_t next_check_after = 0;
  std::uint64_t theme_count = 0;
};
nlohmann::ordered_json to_json(const RemoteConfigStatus& status);

// The document as compact JSON with keys in byte order at every level: the
// text its "checksum" digests.
std::string canonical_json_text(const nlohmann::json& doc);

// The ETag value when every byte is a tab or visible ASCII (or a space);
// the empty text otherwise.
std::string storable_etag(const std::optional<std::string>& header);

// One sync against `url` (blank: no endpoint), at the clock's time.
DResult<RemoteConfigStatus> sync_remote_config(StoreState& state, const std::string& url, std::optional<bool> force,
                                               Clock& clock);

}  // namespace velmo
