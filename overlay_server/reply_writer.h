#pragma once
// Writing one reply of the local server: a fixed head (length, type, the
// cross-origin headers, no caching, connection close), the extra headers in
// order, then the body unless the method is HEAD.
#include <chrono>
#include <string>
#include <string_view>

#include "routes/local_http.h"

namespace velmo {

// The head of a reply, ending with the blank line. `allow_origin` is the
// request's origin when it is one the server accepts, else empty (then no
// Access-Control-Allow-Origin line is written).
std::string local_http_response_head(const LocalHttpResponse& response, std::string_view allow_origin);

// Writes the head and, unless `method` is exactly "HEAD", the body, giving up
// once `send_timeout` has passed. Failures are ignored: the caller closes.
void write_local_http_response(int fd, std::string_view method, const LocalHttpResponse& response,
                               std::string_view allow_origin, std::chrono::milliseconds send_timeout);

}  // namespace velmo
