#include "overlay_server/page_serving.h"

#include "routes/request_helpers.h"
#include "store/text.h"

namespace velmo {

std::vector<std::string> page_candidates(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  path = path.substr(0, path.find('?'));
  while (path.ends_with('/')) path.remove_suffix(1);
  if (path.empty()) return {"index.html"};
  const auto last = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
  const auto dot = last.rfind('.');
  if (dot != std::string_view::npos && dot > 0) return {std::string(path)};
  const std::string base(path);
  return {base + ".html", base + "/index.html", base};
}

const EmbeddedPage* resolve_embedded_page(const EmbeddedPageTable& table, std::string_view path) {
  for (const auto& name : page_candidates(path))
    if (const auto* page = find_embedded_page(table, name)) return page;
  return nullptr;
}

bool accepts_brotli(std::string_view value) {
  while (!value.empty()) {
    const auto comma = value.find(',');
    const auto item = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    const auto semi = item.find(';');
    if (!iequals_ascii(trim_white(item.substr(0, semi)), "br")) continue;
    if (semi == std::string_view::npos) return true;
    // "br;q=0" (any number of zero decimals) refuses it.
    auto param = trim_white(item.substr(semi + 1));
    if (!(param.starts_with("q=") || param.starts_with("Q="))) return true;
    param.remove_prefix(2);
    const bool zero =
        !param.empty() && param.front() == '0' && param.find_first_not_of("0.", 0) == std::string_view::npos;
    return !zero;
  }
  return false;
}

namespace {

// The page's bytes with `status`: as stored for a client that accepts
// Brotli, else decompressed; nothing when they cannot be decompressed.
std::optional<LocalHttpResponse> page_reply(const EmbeddedPage& page, const LocalHttpRequest& request,
                                            std::uint16_t status, const char* reason) {
  LocalHttpResponse r;
  r.status = status;
  r.reason = reason;
  r.content_type = std::string(page.content_type);
  const auto enc = request.headers.find("accept-encoding");
  if (enc != request.headers.end() && accepts_brotli(enc->second)) {
    r.body.assign(reinterpret_cast<const char*>(page.data), page.size);
    r.headers = {{"Content-Encoding", "br"}};
    return r;
  }
  auto bytes = decompress_embedded_page(page);
  if (!bytes) return std::nullopt;
  r.body = std::move(*bytes);
  return r;
}

}  // namespace

LocalHttpResponse embedded_page_response(const EmbeddedPageTable& table, const LocalHttpRequest& request) {
  const auto candidates = page_candidates(request.path);
  for (const auto& name : candidates) {
    if (const auto* page = find_embedded_page(table, name)) {
      if (auto r = page_reply(*page, request, 200, "OK")) return std::move(*r);
      break;
    }
  }
  // A page path that names no page gets the pages' own not-found page, so
  // that a mistyped overlay address shows nothing that can be clicked on
  // stream; a file name (one candidate: the name with its extension) gets
  // the JSON answer.
  if (candidates.size() > 1) {
    if (const auto* missing = find_embedded_page(table, kNotFoundPage)) {
      if (auto r = page_reply(*missing, request, 404, "Not Found")) return std::move(*r);
    }
  }
  return json_http_response(
      404, "Not Found",
      nlohmann::json{{"error", "asset-not-found"}, {"path", request.path}, {"target", request.target}});
}

}  // namespace velmo
