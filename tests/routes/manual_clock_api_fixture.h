#pragma once
// The local server with the whole route table on a free loopback port, its
// routes reading a manual clock that the test moves, and JSON helpers.
#include <cstdint>
#include <string>

#include "tests/routes/api_http_fixture.h"

namespace velmo {

struct ManualClockHolder {
  ManualClock clock{1'700'000'000'000};
};

// The holder comes first so that the clock exists before the application.
class ManualClockApiTest : public ManualClockHolder, public ApiHttpTest {
 protected:
  ManualClockApiTest() : ApiHttpTest(clock) {}

  std::int64_t now() { return clock.wall_ms(); }
  void advance_ms(std::int64_t ms) { clock.advance(std::chrono::milliseconds(ms)); }

  // A POST whose answer must be 200; its body as JSON.
  nlohmann::json post(std::string_view path, const nlohmann::json& body) {
    auto r = call("POST", path, body.dump());
    EXPECT_EQ(r.status, 200) << path << " " << body.dump() << " -> " << r.body;
    return body_json(r);
  }
  nlohmann::json get(std::string_view target) {
    auto r = call("GET", target);
    EXPECT_EQ(r.status, 200) << target << " -> " << r.body;
    return body_json(r);
  }
};

}  // namespace velmo
