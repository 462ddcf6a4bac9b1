/*
 * Serves the page that shows one installed package inside a sandboxed frame. A request is resolved
 * to an installed record, a fresh token is stored with the request's choices, and the page is
 * built around that token. The page's script then trades the token for the session payload and
 * posts it into the frame. The token record must be stored before the page goes out, because the
 * script looks it up as soon as the frame loads or reports ready.
 */
#include "packages/package_shell_page.h"

#include <boost/url/encode.hpp>
#include <boost/url/rfc/pchars.hpp>

#include "overlay_server/welcome_card.h"
#include "packages/installed_catalog.h"
#include "packages/package_paths.h"
#include "packages/package_signature.h"
#include "packages/package_tokens.h"
#include "platform/build_settings.h"
#include "routes/http_text.h"
#include "routes/request_helpers.h"
#include "store/json_members.h"
#include "store/kv_store.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::string_view kShellPrefix = "/overlay/package/";

// Each "/"-separated segment percent-encoded, so no name can leave the
// attribute or the path it is written into.
std::string encoded_path(std::string_view path) {
  // Encodes between the slashes and copies the slashes themselves: "my pack/a.js" becomes
  // "my%20pack/a.js". Empty segments are kept, so "a/" stays "a/".
  std::string out;
  while (true) {
    const auto slash = path.find('/');
    out += boost::urls::encode(path.substr(0, slash), boost::urls::pchars);
    if (slash == std::string_view::npos) break;
    out.push_back('/');
    path.remove_prefix(slash + 1);
  }
  return out;
}

// JSON that may stand inside a script element: "<", ">" and "&" escaped.
std::string script_safe_json(const json& value) {
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "\\u003c";
    else if (c == '>')
      out += "\\u003e";
    else if (c == '&')
      out += "\\u0026";
    else
      out.push_back(c);
  }
  return out;
}

// A missing entry and one that normalize_package_path refuses both become "index.html".
// Backslashes turn into slashes because encoded_path splits on "/" alone and would otherwise
// encode "ui\main.html" as one segment.
std::string frame_entry(const json& record) {
  const std::string entry = json_text_member(record, "entry").value_or("index.html");
  auto normalised = normalize_package_path(entry);
  if (!normalised) return "index.html";
  std::string text = utf8_lossy(*normalised);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

constexpr std::string_view kPreviewGrid =
    "body::before{content:\"\";position:fixed;inset:0;pointer-events:none;opacity:.35;"
    "background-image:radial-gradient(rgba(255,255,255,.18) 1px,transparent 1px);background-size:18px 18px;}";

// Escapes frame_src itself but writes bootstrap as it comes, so the caller must pass that through
// script_safe_json first.
std::string shell_page(const std::string& frame_src, const std::string& bootstrap, bool preview) {
  std::string page =
      "<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
      "<title>VELMO Overlay Package</title>\n<style>html,body,#velmo-frame{width:100%;height:100%;margin:0;"
      "background:transparent;overflow:hidden}#velmo-frame{border:0;display:block;background:transparent}";
  if (preview) page += kPreviewGrid;
  // With "allow-scripts" alone the framed document has an opaque origin, so it cannot reach into
  // this page and the two talk by window messages; for the same reason post() uses "*" as its
  // target.
  page +=
      "</style>\n</head>\n<body>\n<iframe id=\"velmo-frame\" sandbox=\"allow-scripts\" allowtransparency=\"true\" "
      "src=\"";
  page += escape_html(frame_src);
  page += "\"></iframe>\n<script>\nconst bootstrap = ";
  page += bootstrap;
  page += ";\nconst previewMode = ";
  page += preview ? "true" : "false";
  // Both the frame's load event and its "velmo:ready" message call sendBootstrap; bootstrapStarted
  // lets the first one through, so the session is fetched once per page load. In preview the first
  // sample join follows about 350 ms after that fetch has succeeded or failed, and further ones
  // come every 2400 ms; the index wraps, so the fourth shows "Mika" again.
  page += R"JS(;
const frame = document.getElementById("velmo-frame");
const previewEvents = [
  { displayName: "Mika", username: "Mika", message: "Sudah Join" },
  { displayName: "Raka", username: "Raka", message: "Sudah Join" },
  { displayName: "Naya", username: "Naya", message: "Sudah Join" },
];
let previewIndex = 0;
let previewTimer = null;
let bootstrapStarted = false;
function post(message) {
  if (frame.contentWindow) frame.contentWindow.postMessage(message, "*");
}
function sendPreviewJoin() {
  if (!previewMode || !frame.contentWindow) return;
  post({ type: "velmo:join", payload: previewEvents[previewIndex % previewEvents.length] });
  previewIndex += 1;
}
function startPreviewDemo() {
  if (!previewMode || previewTimer !== null) return;
  setTimeout(sendPreviewJoin, 350);
  previewTimer = setInterval(sendPreviewJoin, 2400);
}
async function sendBootstrap() {
  if (bootstrapStarted) return;
  bootstrapStarted = true;
  try {
    const response = await fetch("/api/overlay-packages/session?token=" + encodeURIComponent(bootstrap.token), { cache: "no-store" });
    const payload = await response.json();
    post({ type: "velmo:init", payload });
  } catch (error) {
    post({ type: "velmo:error", error: String(error) });
  }
  startPreviewDemo();
}
frame.addEventListener("load", sendBootstrap);
window.addEventListener("message", (event) => {
  // Only the package's own frame may ask for its session.
  if (event.source !== frame.contentWindow) return;
  if (event.data && event.data.type === "velmo:ready") sendBootstrap();
});
</script>
</body>
</html>
)JS";
  return page;
}

}  // namespace

// What is not named falls under "default-src 'none'". The inline allowances are needed for the
// style and script written by shell_page, and "connect-src" has to cover the session fetch. A new
// kind of resource on the page, such as an image, needs its own directive here.
std::string overlay_package_shell_policy() {
  const auto& s = build_settings();
  const std::string port = std::to_string(s.local_port);
  return "default-src 'none'; frame-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
         "connect-src 'self' http://" +
         s.local_host + ":" + port + " http://" + s.overlay_host_name + ":" + port + "; frame-ancestors 'self';";
}

std::optional<LocalHttpResponse> local_overlay_package_shell_response(StoreState& store, platform::App& app,
                                                                      const LocalHttpRequest& request) {
  if (!request.path.starts_with(kShellPrefix)) return std::nullopt;
  // Slashes at either end are dropped, so "/overlay/package/demo/" asks for "demo".
  std::string_view id = std::string_view(request.path).substr(kShellPrefix.size());
  while (id.starts_with('/')) id.remove_prefix(1);
  while (id.ends_with('/')) id.remove_suffix(1);
  const auto version = query_value(request.query, "version");

  auto record = find_installed_overlay_package(store, id, version);
  if (!record || !record->has_value())
    return json_http_response(404, "Not Found", json{{"ok", false}, {"error", "overlay-package-not-installed"}});
  // Taken from the record found, not from the query, so the token and the asset path name the same
  // version even when the request gives none.
  const std::string frame_version = json_text_member(**record, "version").value_or("");
  const std::string entry = frame_entry(**record);

  auto token = mint_overlay_package_token();
  if (!token)
    return json_http_response(500, "Internal Server Error", json{{"ok", false}, {"error", token.error().display()}});
  const std::int64_t created = now_ms(app.clock());
  // The session endpoint later reads its choices from this record. Preview needs exactly "1" or
  // "true"; "yes" or "TRUE" shows a live overlay.
  const json token_record{
      {"packageId", json_text_member(**record, "packageId").value_or("")},
      {"version", frame_version},
      {"sessionId", query_value(request.query, "sid").value_or("default")},
      {"cfg", query_value(request.query, "cfg").value_or("current")},
      {"overlayId", query_value(request.query, "overlayId").value_or("")},
      {"themeId", query_value(request.query, "theme").value_or("")},
      {"previewMode", query_value(request.query, "preview") == "1" || query_value(request.query, "preview") == "true"},
      {"createdAt", created},
      {"expiresAt", now_ms(app.clock()) + kOverlayPackageTokenLifetimeMs},
  };
  if (auto r = kv_set(store, kOverlayPackageTokensNamespace, *token, token_record); !r)
    return json_http_response(500, "Internal Server Error", json{{"ok", false}, {"error", r.error().display()}});
  // Tokens of earlier showings that ran out, or that are too many, go.
  (void)bound_overlay_package_tokens(store, *app.state_or_default<OverlayPackageTokenSweep>(), created);

  const std::string frame_src = "/api/overlay-packages/assets/" + encoded_path(id) + "/" + encoded_path(frame_version) +
                                "/" + encoded_path(entry) + "?token=" + *token;
  const json bootstrap{{"packageId", std::string(id)},
                       {"runtimeApiVersion", kOverlayRuntimeApiVersion},
                       {"token", *token},
                       {"version", frame_version}};
  LocalHttpResponse reply;
  reply.status = 200;
  reply.reason = "OK";
  reply.content_type = "text/html; charset=utf-8";
  reply.headers.emplace_back("Content-Security-Policy", overlay_package_shell_policy());
  reply.body = shell_page(frame_src, script_safe_json(bootstrap), token_record["previewMode"].get<bool>());
  return reply;
}

// The handler shares ownership of the store and dereferences it on each call, so store must not be
// null.
PackageShellRoute overlay_package_shell_route(const std::shared_ptr<StoreState>& store) {
  return [store](platform::App& app, const LocalHttpRequest& request) {
    return local_overlay_package_shell_response(*store, app, request);
  };
}

}  // namespace velmo
