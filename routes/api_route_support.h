#pragma once
// What the local API's route handlers share: the JSON answers of success and
// failure, the body read as JSON, whole-number query values, and waiting for
// work on the async run time.
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "routes/local_http.h"
#include "store/store_state.h"

namespace velmo {

using RouteReply = std::optional<LocalHttpResponse>;

// 200 "OK" with the value as the body.
LocalHttpResponse route_ok(const nlohmann::json& value);
// {"error": text, "ok": false} with 400 "Bad Request".
LocalHttpResponse route_bad_request(const std::string& text);
// {"error": text, "ok": false} with 500 "Internal Server Error".
LocalHttpResponse route_failed(const std::string& text);
LocalHttpResponse route_failed(const DesktopError& error);
// A failed operation answers 500 with its text; a value answers 200.
LocalHttpResponse route_answer(const DResult<nlohmann::json>& result);

// The request body as JSON: an empty (blank) body gives an empty object; a
// body that is not JSON gives nothing (the route answers "invalid-json").
std::optional<nlohmann::json> route_json_body(const LocalHttpRequest& request);
// 400 {"error": "invalid-json", "ok": false}.
LocalHttpResponse route_invalid_json();
// 413 {"error": "request-too-large", "ok": false}: a body above the route's limit.
LocalHttpResponse route_too_large();

// A query value read as a signed 64-bit whole number, or nothing.
std::optional<std::int64_t> query_whole_number(std::string_view query, std::string_view name);

// Runs `work` on the application's async run time and blocks the calling
// (connection) thread until it is done.
template <class F>
auto run_on_runtime(platform::App& app, F work) -> decltype(work()) {
  std::packaged_task<decltype(work())()> task(std::move(work));
  auto done = task.get_future();
  boost::asio::post(app.runtime(), std::move(task));
  return done.get();
}

}  // namespace velmo
