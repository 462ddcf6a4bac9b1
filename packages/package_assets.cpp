/*
 * Serves the files of installed packages over local HTTP. A request path is split into id, version
 * and file; the installed record supplies the list of signed files, and the file is read only
 * after it was found there. HTML gets a content security policy, plus an inserted script when the
 * query's token marks a preview. An empty result means this handler has no answer, while a refused
 * path is answered with a 400.
 */
#include "packages/package_assets.h"

#include <set>

#include "overlay_server/regular_file.h"
#include "packages/installed_catalog.h"
#include "packages/package_paths.h"
#include "packages/package_tokens.h"
#include "platform/build_settings.h"
#include "routes/http_text.h"
#include "routes/request_helpers.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/text.h"

namespace velmo {
namespace {

using nlohmann::json;

// Answers the join feed with an empty list inside a preview page, so that
// only the shell page's sample joins reach the package.
constexpr std::string_view kPreviewGuard =
    "<script>(()=>{const nativeFetch=window.fetch.bind(window);window.fetch=function(input,init){try{"
    "const url=typeof input===\"string\"?input:input.url;const resolved=new URL(url,window.location.href);"
    "if(resolved.pathname===\"/api/tiktok/joins\"){return Promise.resolve(new Response(JSON.stringify("
    "{latestSeq:0,joins:[]}),{status:200,headers:{\"content-type\":\"application/json\"}}));}}catch(_error){}"
    "return nativeFetch(input,init);};})();</script>";

// The normalised paths of the files the package's signed payload lists.
std::set<std::string> listed_files(const json& record) {
  // Normalised the same way as the requested path, so a listed "./js//app.js" matches a request
  // for "js/app.js". A record without a usable list gives an empty set, which refuses every file.
  std::set<std::string> out;
  const json* files = nullptr;
  if (record.is_object() && record.contains("manifest") && record["manifest"].is_object() &&
      record["manifest"].contains("files"))
    files = &record["manifest"]["files"];
  if (files == nullptr || !files->is_array()) return out;
  for (const json& file : *files) {
    if (auto path = json_text_member(file, "path")) {
      if (auto normalised = normalize_package_path(*path)) out.insert(*normalised);
    }
  }
  return out;
}

// Shared by malformed and unlisted paths, so the reply does not tell which of the two it was.
LocalHttpResponse unsafe_path() {
  return json_http_response(400, "Bad Request", json{{"ok", false}, {"error", "unsafe-path"}});
}

}  // namespace

std::string overlay_package_file_policy() {
  // With default-src 'none', kinds of content that are not named, such as frames, are blocked.
  // Both host names are in connect-src because a page loaded under one counts the other as a
  // different origin.
  const auto& s = build_settings();
  const std::string port = std::to_string(s.local_port);
  return "default-src 'none'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; "
         "img-src 'self' http: https: data: blob:; font-src 'self' data:; media-src 'self' http: https: data: blob:; "
         "connect-src 'self' http://" +
         s.local_host + ":" + port + " http://" + s.overlay_host_name + ":" + port + ";";
}

bool overlay_package_asset_is_preview_request(StoreState& store, std::string_view query, std::string_view id,
                                              std::string_view version) {
  const auto token = query_value(query, "token");
  if (!token) return false;
  auto record = kv_get(store, kOverlayPackageTokensNamespace, *token);
  if (!record || !record->has_value()) return false;
  const json& r = **record;
  // Only JSON true counts, not 1 or "true", and a missing id or version member never equals the
  // request's.
  return r.is_object() && r.contains("previewMode") && r["previewMode"] == true &&
         json_text_member(r, "packageId") == id && json_text_member(r, "version") == version;
}

std::string inject_overlay_package_preview_guard(std::string_view html) {
  if (!is_valid_utf8(html)) return std::string(html);
  // The search is case-sensitive: a head closed in upper case is not found, and the guard goes in
  // front.
  const auto head = html.find("</head>");
  const auto at = head == std::string_view::npos ? 0 : head;
  std::string out(html.substr(0, at));
  out += kPreviewGuard;
  out += html.substr(at);
  return out;
}

std::optional<LocalHttpResponse> local_overlay_package_asset_response(StoreState& store,
                                                                      const LocalHttpRequest& request) {
  if (!request.path.starts_with(kOverlayPackageAssetPrefix)) return std::nullopt;
  std::string_view rest = std::string_view(request.path).substr(kOverlayPackageAssetPrefix.size());
  // Cuts off the text up to the next slash: "neon/1.0.0/js/app.js" gives "neon", then "1.0.0", and
  // leaves "js/app.js" in `rest`.
  const auto take = [&rest]() {
    const auto slash = rest.find('/');
    std::string_view piece = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    return std::string(piece);
  };
  const std::string id = take();
  const std::string version = take();
  const std::string file_path(rest);

  auto record = find_installed_overlay_package(store, id, version);
  if (!record || !record->has_value()) return std::nullopt;
  // A path that ends after the version opens the package's start file, which goes through the same
  // list check as any other.
  const std::string wanted =
      trim(file_path).empty() ? json_text_member(**record, "entry").value_or("index.html") : file_path;
  const auto relative = normalize_package_path(wanted);
  // Only the files the package signed are served.
  if (!relative || !listed_files(**record).contains(*relative)) return unsafe_path();
  auto folder = safe_overlay_package_dir(store.data_dir, id, version);
  if (!folder) return std::nullopt;
  // A link or a FIFO placed in the folder is not served (the FIFO would hold
  // the request).
  auto body = read_regular_file_below(*folder, *relative);
  if (!body) return std::nullopt;

  LocalHttpResponse reply;
  reply.status = 200;
  reply.reason = "OK";
  reply.content_type = mime_type_for_path(utf8_lossy(*relative));
  if (reply.content_type.size() >= 9 && reply.content_type.starts_with("text/html")) {
    // The guard goes into the copy in memory after the file was read, so the signed file on disk
    // keeps its digest.
    if (overlay_package_asset_is_preview_request(store, request.query, id, version))
      *body = inject_overlay_package_preview_guard(*body);
    reply.headers.emplace_back("Content-Security-Policy", overlay_package_file_policy());
  }
  reply.body = std::move(*body);
  return reply;
}

}  // namespace velmo
