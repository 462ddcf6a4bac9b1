#pragma once
// libcurl's process-wide set-up, done once before the first easy handle of
// any of the program's HTTP clients.

namespace velmo::platform {

void ensure_curl_global();

}  // namespace velmo::platform
