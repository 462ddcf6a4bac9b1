#pragma once
// The pages the program's windows show under velmo://app/: the embedded page
// table, resolved exactly as the local overlay server resolves a path.
#include "platform/app.h"
#include "tools/embed_pages/embedded_pages.h"

namespace velmo {

platform::PageSource embedded_page_source(const EmbeddedPageTable& table = embedded_pages());

}  // namespace velmo
