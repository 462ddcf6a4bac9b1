#include "game_dock/app_state.h"

#include "game_dock/default_game_overlay.h"
#include "store/json_text.h"
#include "store/kv_store.h"
#include "store/text.h"
#include "store/whole_file.h"

namespace velmo {
namespace {

using nlohmann::json;

std::string session_key(const std::optional<std::string>& session_id) {
  return session_id ? *session_id : std::string(kDefaultSessionId);
}

DResult<std::string> read_text_file(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  if (text && !is_valid_utf8(*text)) return fail(DesktopError::io("stream did not contain valid UTF-8"));
  return text;
}

}  // namespace

json default_app_state() {
  return json{
      {"activity", json::array({"Desktop local state initialized"})},
      {"gameInteractiveOverlay", default_game_overlay()},
      {"overlays", json::array()},
      {"staticOverlay", {{"id", "static-overlay"}, {"items", json::array()}, {"name", "Static Overlay"}}},
      {"tiktok", {{"mode", "webcast"}, {"poolingInterval", 2500}, {"status", "disconnected"}, {"username", ""}}},
  };
}

std::filesystem::path legacy_state_path(const std::filesystem::path& data_dir, const std::string& session_id) {
  if (session_id == kDefaultSessionId) return data_dir / "state" / "velmo-state.json";
  return data_dir / "state" / "sessions" / (sanitize_segment(session_id, kDefaultSessionId) + ".json");
}

DResult<json> get_app_state(StoreState& store, const std::optional<std::string>& session_id) {
  const std::string key = session_key(session_id);

  // A lock or database failure is that failure; only a missing row or one
  // that cannot be opened counts as nothing stored.
  auto sealed = kv_get_sealed(store, kAppStateNamespace, key);
  if (!sealed) return fail(sealed.error());
  const bool row_exists = sealed->has_value();
  if (row_exists) {
    if (auto value = decrypt_json(store.cipher, **sealed)) return std::move(*value);
  }

  const auto path = legacy_state_path(store.data_dir, key);
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return default_app_state();

  auto text = read_text_file(path);
  if (!text) return fail(text.error());
  auto document = read_json_text(*text);
  if (!document) return fail(document.error());

  // A row that exists but cannot be opened is not overwritten by the file;
  // the file's document is answered and both stay as they are.
  if (row_exists) return std::move(*document);

  // Imported only while no row exists, so a document saved meanwhile is never
  // replaced by the older file.
  auto inserted = kv_insert_if_absent(store, kAppStateNamespace, key, *document);
  if (!inserted) return fail(inserted.error());
  if (*inserted) {
    std::filesystem::remove(legacy_state_path(store.data_dir, key), ec);
    return std::move(*document);
  }
  // Someone stored a document between the read and the import: that one is
  // newer than the file.
  auto stored = kv_get_sealed(store, kAppStateNamespace, key);
  if (!stored) return fail(stored.error());
  if (stored->has_value()) {
    if (auto value = decrypt_json(store.cipher, **stored)) return std::move(*value);
  }
  return std::move(*document);
}

DResult<json> save_app_state(StoreState& store, const std::optional<std::string>& session_id, const json& document) {
  if (auto r = kv_set(store, kAppStateNamespace, session_key(session_id), document); !r) return fail(r.error());
  return document;
}

}  // namespace velmo
