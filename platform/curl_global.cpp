/*
 * Runs libcurl's global initialisation a single time, however many threads ask for it.
 */
#include "platform/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace velmo::platform {

void ensure_curl_global() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace velmo::platform
