#pragma once
// The shell page of an installed overlay package ("/overlay/package/{id}"):
// a small HTML document that frames the package's entry file in a sandboxed
// frame, mints the session token of this showing, hands the frame its
// session payload through window messages and, in preview, sample joins.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app.h"
#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

// The page's Content-Security-Policy.
std::string overlay_package_shell_policy();

// The page, a 404 "overlay-package-not-installed", a 500 when the token
// cannot be stored, or nothing for a path outside "/overlay/package/".
std::optional<LocalHttpResponse> local_overlay_package_shell_response(StoreState& store, platform::App& app,
                                                                      const LocalHttpRequest& request);

// The page's handler for the local server's shell page hook, working on `store`.
using PackageShellRoute = std::function<std::optional<LocalHttpResponse>(platform::App&, const LocalHttpRequest&)>;
PackageShellRoute overlay_package_shell_route(const std::shared_ptr<StoreState>& store);

}  // namespace velmo
