/*
 * Finds pages in the path-sorted table and unpacks them. The lenient lookup tidies the name and
 * tries its candidates through the exact one, a binary search; the entry returned points into the
 * table, and unpacking is a separate step.
 */
#include "tools/embed_pages/embedded_pages.h"

#include <brotli/decode.h>

#include <algorithm>

namespace velmo {

const EmbeddedPage* find_embedded_page(const EmbeddedPageTable& table, std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  const EmbeddedPage* begin = table.entries;
  const EmbeddedPage* end = table.entries + table.count;
  const EmbeddedPage* it =
      std::lower_bound(begin, end, path, [](const EmbeddedPage& e, std::string_view p) { return e.path < p; });
  return it != end && it->path == path ? it : nullptr;
}

const EmbeddedPage* lookup_embedded_page(const EmbeddedPageTable& table, std::string_view name) {
  if (name.starts_with('/')) name.remove_prefix(1);
  while (name.ends_with('/')) name.remove_suffix(1);
  if (name.empty()) name = "index.html";
  if (const auto* p = find_embedded_page(table, name)) return p;
  const std::string base(name);
  // For example, "/overlay/chat/" is tried as "overlay/chat", then "overlay/chat.html", then
  // "overlay/chat/index.html".
  if (const auto* p = find_embedded_page(table, base + ".html")) return p;
  if (const auto* p = find_embedded_page(table, base + "/index.html")) return p;
  return find_embedded_page(table, "index.html");
}

std::optional<std::string> decompress_embedded_page(const EmbeddedPage& page) {
  std::string out(page.raw_size, '\0');
  if (page.raw_size == 0) return out;
  // Goes in as the room available and comes out as the bytes written, so a short result is
  // rejected too.
  std::size_t produced = out.size();
  const auto rc = BrotliDecoderDecompress(page.size, page.data, &produced, reinterpret_cast<std::uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || produced != page.raw_size) return std::nullopt;
  return out;
}

}  // namespace velmo
