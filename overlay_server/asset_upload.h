#pragma once
// Asset upload: a file the user picked for an overlay item, sent as Base64,
// stored under "assets/<kind>s/<session>/<item>-<ms>-<clean name>" in the
// data folder.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "store/store_state.h"

namespace velmo {

inline constexpr std::size_t kMaxUploadBytes = std::size_t{50} * 1024 * 1024;

struct UploadAssetInput {
  std::optional<std::string> session_id;
  std::string item_id;
  std::string kind;
  std::string bytes_base64;
  std::string filename;
};

struct UploadAssetOutput {
  std::string file_name;
  std::string source_path;
  std::string asset_url;
};

// Reads the command's "input": an object with "session_id" (optional text or
// null), "item_id", "kind", "bytes_base64" and "filename" (texts; other keys
// ignored), or an array of exactly these five values in this order.
DResult<UploadAssetInput> upload_asset_input_from_json(const nlohmann::json& input);
// {"file_name", "source_path", "asset_url"} in that order.
nlohmann::ordered_json to_json(const UploadAssetOutput& output);

// Standard-alphabet Base64 with canonical "=" padding; anything else is an
// error with the reason.
DResult<std::vector<unsigned char>> decode_base64_strict(std::string_view text);

// Stores the upload. Fails with "Unsupported file type", a Base64 error,
// "File terlalu besar (maksimal 50 MiB)." or the file system's text.
DResult<UploadAssetOutput> upload_asset(StoreState& store, const UploadAssetInput& input,
                                        Clock& clock = system_clock());

}  // namespace velmo
