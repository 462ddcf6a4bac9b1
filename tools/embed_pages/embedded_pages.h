#pragma once
// The web pages carried inside the program: every file of the pages' build
// output, Brotli-compressed at build time, found by its path relative to the
// root ("overlay/chat.html"). The desktop windows and the local overlay server
// read the same table.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

struct EmbeddedPage {
  std::string_view path;          // relative, without a leading "/"
  std::string_view content_type;  // decided from the file name at build time
  const unsigned char* data;      // Brotli-compressed bytes
  std::size_t size;               // compressed length
  std::size_t raw_size;           // length once decompressed
};

// Entries sorted by path (byte order), so lookup is a binary search.
struct EmbeddedPageTable {
  const EmbeddedPage* entries = nullptr;
  std::size_t count = 0;
};

// The program's table, built from the pages' build output (possibly empty).
const EmbeddedPageTable& embedded_pages();

// The entry of exactly this path (one leading "/" ignored), or nothing.
const EmbeddedPage* find_embedded_page(const EmbeddedPageTable& table, std::string_view path);

// The lookup the windows use: a leading "/" is optional, trailing "/" are
// dropped and an empty name means "index.html"; a missing name is tried as
// name + ".html", then name + "/index.html", then as "index.html".
const EmbeddedPage* lookup_embedded_page(const EmbeddedPageTable& table, std::string_view name);

// The page's bytes decompressed; nothing when the stored bytes are damaged.
std::optional<std::string> decompress_embedded_page(const EmbeddedPage& page);

}  // namespace velmo
