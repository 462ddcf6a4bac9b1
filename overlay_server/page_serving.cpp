#include "overlay_server/page_serving.h"

#include "overlay_server/request_helpers.h"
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
  const auto candidates = page_candidates(path);
  for (const auto& name : candidates)
    if (const auto* page = find_embedded_page(table, name)) return page;
  return lookup_embedded_page(table, candidates.front());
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

LocalHttpResponse embedded_page_response(const EmbeddedPageTable& table, const LocalHttpRequest& request) {
  if (const auto* page = resolve_embedded_page(table, request.path)) {
    const auto enc = request.headers.find("accept-encoding");
    LocalHttpResponse r;
    r.content_type = std::string(page->content_type);
    if (enc != request.headers.end() && accepts_brotli(enc->second)) {
      r.body.assign(reinterpret_cast<const char*>(page->data), page->size);
      r.headers = {{"Content-Encoding", "br"}};
      return r;
    }
    if (auto bytes = decompress_embedded_page(*page)) {
      r.body = std::move(*bytes);
      return r;
    }
  }
  return json_http_response(
      404, "Not Found",
      nlohmann::json{{"error", "asset-not-found"}, {"path", request.path}, {"target", request.target}});
}

}  // namespace velmo
