#pragma once
// The platform's URL opener: hands one URL to the desktop's default handler.
#include <string>

#include "platform/app.h"
#include "platform/child_watch.h"

namespace velmo::platform {

// Starts `xdg-open URL` (macOS: `open URL`) with an argument vector, never
// through a shell; the URL is one argument whatever it holds. Answers once
// the opener has been started; a start failure gives the system's text. The
// opener may keep running (a browser it started): `children` waits for it.
Result<void> open_with_system_handler(ChildWatch& children, const std::string& url);

}  // namespace velmo::platform
