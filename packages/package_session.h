#pragma once
// The session payload of a shown overlay package (GET
// "/api/overlay-packages/session?token="): the installed package, the
// session's identifiers, its overlay configuration with the theme applied,
// the welcome card, the saved app state and how viewer joins arrive.
#include <string_view>

#include "platform/app.h"
#include "routes/local_http.h"

namespace velmo {

// 200 with the payload, or 403 {"error", "ok": false} for a token that is
// unknown, expired, or whose package is no longer installed.
LocalHttpResponse local_overlay_package_session_response(platform::App& app, std::string_view query);

}  // namespace velmo
