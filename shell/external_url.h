#pragma once
// Opening a web address from a page with the system's default handler.
#include <string>
#include <string_view>

#include "platform/app.h"

namespace velmo {

struct WebUrl {
  std::string scheme;  // lower case
  std::string href;    // the normalised text form
};

// Parses `text` as an absolute URL the way browsers do: tabs and line feeds
// dropped, the scheme lower-cased; for http and https also "\" read as "/",
// extra slashes before the host skipped, the host lower-cased (international
// names in their ASCII form), the default port dropped, dot segments of the
// path resolved, and characters a URL cannot hold percent-encoded. Fails
// with the parser's message, such as "relative URL without a base".
platform::Result<WebUrl> parse_absolute_url(std::string_view text);

// The page command: trims `url`, parses it, accepts only http and https
// ("URL harus http atau https."), and hands the normalised address to the
// shell's URL opener.
platform::Result<void> open_external_url(platform::App& app, const std::string& url);

}  // namespace velmo
