/*
 * Turns an embedded page table into the lookup the platform calls for each path; a page that is
 * unknown or cannot be decompressed gives nothing.
 */
#include "shell/app_pages.h"

#include "overlay_server/page_serving.h"

namespace velmo {

platform::PageSource embedded_page_source(const EmbeddedPageTable& table) {
  // The table is captured by reference, so it must outlive the returned source.
  return [&table](std::string_view path) -> std::optional<platform::PageBody> {
    const auto* page = resolve_embedded_page(table, path);
    if (!page) return std::nullopt;
    auto bytes = decompress_embedded_page(*page);
    if (!bytes) return std::nullopt;
    return platform::PageBody{std::string(page->content_type), std::move(*bytes)};
  };
}

}  // namespace velmo
