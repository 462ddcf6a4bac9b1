#pragma once
// Serving the embedded pages to browser sources: a request path names a file
// of the page table, tried as the name itself when it has an extension, else
// as name + ".html", name + "/index.html" and the name. A page path that
// names no file gets 404 with the pages' not-found page ("404.html"); a file
// name with an extension that names none, or any miss without that page,
// gets 404 "asset-not-found". A client that accepts Brotli gets the stored
// bytes as they are.
#include <string>
#include <string_view>
#include <vector>

#include "routes/local_http.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo {

// The pages' own not-found page, shown with status 404.
inline constexpr std::string_view kNotFoundPage = "404.html";

// The file names to try for a decoded request path, in order.
std::vector<std::string> page_candidates(std::string_view path);

// The embedded page a path names, resolved as above, or nothing: the local
// server and the shell's page scheme both answer with it.
const EmbeddedPage* resolve_embedded_page(const EmbeddedPageTable& table, std::string_view path);

// Whether an Accept-Encoding value accepts "br".
bool accepts_brotli(std::string_view accept_encoding);

// The page reply for a request that is not an API route.
LocalHttpResponse embedded_page_response(const EmbeddedPageTable& table, const LocalHttpRequest& request);

}  // namespace velmo
