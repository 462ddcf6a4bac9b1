#pragma once
// The HTTP client of the cloud requests (catalog, release check, package
// downloads) and of the remote configuration: plain GET requests, each bounded
// by one total time-out from connecting until the whole body has been read.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/desktop_error.h"

namespace velmo {

struct CloudHttpClient {
  std::chrono::milliseconds total_timeout{15000};
  // Schemes the request and each of its redirects may use ("https", plus the
  // configured base URL's own scheme).
  std::string protocols = "https";
  long max_redirects = 5;
};

struct CloudHttpReply {
  long status = 0;
  std::optional<std::string> etag;  // ETag header of the final response
  std::string body;
};

// The cloud client: 15 s in total per request, redirects limited to https
// and the scheme of the cloud base URL.
DResult<CloudHttpClient> cloud_http_client();

// GET `url` with the query pairs form-encoded after it and the extra request
// headers ("Name: value"). A transport failure is an Http error with the
// client's own text; every status is a reply.
DResult<CloudHttpReply> cloud_get(const CloudHttpClient& client, const std::string& url,
                                  const std::vector<std::pair<std::string, std::string>>& query = {},
                                  const std::vector<std::string>& headers = {});

// The status with its standard reason phrase: "404 Not Found".
std::string http_status_text(long status);

}  // namespace velmo
