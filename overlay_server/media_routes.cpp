#include "overlay_server/media_routes.h"

#include <algorithm>
#include <array>

#include "game_dock/app_state.h"
#include "overlay_server/regular_file.h"
#include "routes/api_route_support.h"
#include "routes/request_helpers.h"
#include "store/text.h"

namespace velmo {
namespace {

// What a static overlay item may point at: the kinds of media an upload can store.
constexpr std::array<std::string_view, 10> kStaticMediaExtensions = {"png",  "jpg",    "jpeg", "gif", "webp",
                                                                     "json", "lottie", "mp3",  "wav", "ogg"};

// A plain file name as an upload stores it: no folder part, not "." or "..".
bool is_upload_asset_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<LocalHttpResponse> local_static_overlay_asset(StoreState& store, const LocalHttpRequest& request) {
  if (!request.path.starts_with(kStaticOverlayAssetPrefix)) return std::nullopt;
  const std::string item_id = request.path.substr(kStaticOverlayAssetPrefix.size());
  const std::string sid = query_value(request.query, "sid").value_or("default");
  auto doc = get_app_state(store, sid);
  if (!doc) return route_failed(doc.error());

  const nlohmann::json* items = nullptr;
  if (doc->is_object()) {
    if (auto so = doc->find("staticOverlay"); so != doc->end() && so->is_object()) {
      if (auto it = so->find("items"); it != so->end() && it->is_array()) items = &*it;
    }
  }
  if (!items) return std::nullopt;
  std::optional<std::string> source;
  for (const auto& item : *items) {
    if (!item.is_object()) continue;
    auto id = item.find("id");
    auto path = item.find("sourcePath");
    if (id != item.end() && id->is_string() && *id == item_id && path != item.end() && path->is_string()) {
      source = path->get<std::string>();
      break;
    }
  }
  if (!source) return std::nullopt;

  // The media editor stores the name an upload gave back; the file lies in
  // the session's folder of uploads. Older items hold the file's full path.
  std::filesystem::path path = *source;
  if (is_upload_asset_name(*source))
    path = store.data_dir / "assets" / "static-overlays" / sanitize_segment(sid, "default") / *source;

  // Serve only media inside the data folder's "assets", judged by where the
  // path really leads once links are resolved.
  std::error_code ec;
  const auto real = std::filesystem::canonical(path, ec);
  if (ec) return std::nullopt;
  const auto root = std::filesystem::canonical(store.data_dir / "assets", ec);
  if (ec) return std::nullopt;
  const auto [ri, pi] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (ri != root.end() || pi == real.end()) return std::nullopt;
  const std::string ext = extension_of(real.filename().string());
  if (std::find(kStaticMediaExtensions.begin(), kStaticMediaExtensions.end(), ext) == kStaticMediaExtensions.end())
    return std::nullopt;
  auto bytes = read_regular_file(real);
  if (!bytes) return std::nullopt;
  LocalHttpResponse r;
  r.content_type = mime_type_for_path(*source);
  r.body = std::move(*bytes);
  return r;
}

}  // namespace velmo
