// The settings-status row, which the shell adds to the route table.
#include <gtest/gtest.h>

#include "shell/settings_status_route.h"
#include "tests/routes/api_http_fixture.h"

namespace velmo {
namespace {

// The first call answers 404 because the row is absent until add_settings_status_route puts it in
// the table. The row is for GET, so POST still answers 404. mark_broken comes last, as store reads
// fail after it.
TEST_F(ApiHttpTest, SettingsStatusRowAddedByTheShell) {
  EXPECT_EQ(call("GET", "/api/settings/status").status, 404);
  add_settings_status_route(app, app.state<StoreState>());
  auto ok = call("GET", "/api/settings/status?sid=s1");
  EXPECT_EQ(ok.status, 200);
  EXPECT_TRUE(body_json(ok).is_object());
  EXPECT_EQ(call("POST", "/api/settings/status").status, 404);

  state->store.db.mark_broken();
  auto broken = call("GET", "/api/settings/status?sid=s1");
  EXPECT_EQ(broken.status, 500);
  EXPECT_EQ(broken.body, R"({"error":"Database lock failed.","ok":false})");
}

}  // namespace
}  // namespace velmo
