#pragma once
// The shell page of an installed overlay package ("/overlay/package/{id}"):
// a small HTML document that frames the package's entry file in a sandboxed
// frame, mints the session token of this showing, hands the frame its
// session payload through window messages and, in preview, sample joins.
#include <optional>
#include <string>

#include "platform/app.h"
#include "routes/local_http.h"

namespace velmo {

// The page's Content-Security-Policy.
std::string overlay_package_shell_policy();

// The page, a 404 "overlay-package-not-installed", a 500 when the token
// cannot be stored, or nothing for a path outside "/overlay/package/".
std::optional<LocalHttpResponse> local_overlay_package_shell_response(platform::App& app,
                                                                      const LocalHttpRequest& request);

}  // namespace velmo
