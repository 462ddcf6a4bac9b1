// The settings status document.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "game_dock/app_state.h"
#include "platform/build_settings.h"
#include "shell/settings_status.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Fills a temporary store and checks the JSON document that get_settings_status builds from it.
// The client id is created on first use and kept, a saved app state only counts as present or not,
// and the remote configuration is copied member by member over defaults. put_foreign_row seals a
// row with another key so that the store cannot open it. Such a row reads as absent for app state
// and remote configuration, but makes the whole status fail for the client identity.
class SettingsStatusTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);

  // Writes to the table directly, since the payload has to be sealed with the other cipher. OR
  // REPLACE lets it take the place of a row that already exists under the same namespace and key.
  // The ASSERT at the end leaves only this helper, not the calling test.
  void put_foreign_row(const std::string& ns, const std::string& key) {
    Cipher other;
    other.key.fill(0x77);
    const auto sealed = *encrypt_json(other, json{{"x", 1}});
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare(
        (*db)->get(), "INSERT OR REPLACE INTO kv(namespace, key, payload, updated_at) VALUES(?1, ?2, ?3, 1)");
    st->bind(1, ns).bind(2, key).bind(3, std::span<const std::uint8_t>(sealed));
    ASSERT_TRUE(st->run());
  }
};

TEST_F(SettingsStatusTest, FreshStoreAndAClientIdThatStays) {
  auto status = get_settings_status(*state, std::nullopt);
  ASSERT_TRUE(status) << status.error().display();
  const std::string uuid = (*status)["account"]["clientUuid"].get<std::string>();
  // The pattern is a random (version 4) UUID in lower case: the third group starts with 4, the
  // fourth with 8, 9, a or b.
  EXPECT_TRUE(
      std::regex_match(uuid, std::regex("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")))
      << uuid;
  const std::string base = build_settings().cloud_base_url;
  // The JSON library keeps object members sorted by name, so the whole text can be compared. The
  // address is inserted as configured, which holds only while it has no outer spaces or final
  // slash, as the status strips both.
  EXPECT_EQ(status->dump(), R"({"account":{"clientUuid":")" + uuid + R"(","subject":"default"},)" +
                                R"("appState":{"exists":false},"cloud":{"baseUrl":")" + base + R"("},)" +
                                R"("database":"sqlite-encrypted-kv","ok":true,)" +
                                R"("remoteConfig":{"appliedAt":0,"checksum":"","configVersion":"",)" +
                                R"("lastCheckedAt":0,"themeManifestVersion":""},"sessionId":"default"})");
  // Reading the status stored only the identity.
  EXPECT_EQ(kv_list_namespace(*state, kAppStateNamespace)->size(), 0u);
  // The outer star opens the result, the inner one the optional row.
  EXPECT_EQ((**kv_get(*state, "client", "identity"))["clientUuid"], uuid);

  // Neither repeated calls nor another session id may bring a new client id.
  for (int i = 0; i < 3; ++i) EXPECT_EQ((*get_settings_status(*state, "x"))["account"]["clientUuid"], uuid);
}

TEST_F(SettingsStatusTest, TheSessionIdIsUsedExactlyAsGiven) {
  // Saving without an id goes under "default", which the first two cases then find.
  ASSERT_TRUE(save_app_state(*state, std::nullopt, json{{"a", 1}}));
  ASSERT_TRUE(save_app_state(*state, "Live Malam ", nullptr));  // a stored null counts
  put_foreign_row(kAppStateNamespace, "sealed-elsewhere");
  struct Case {
    std::optional<std::string> id;
    std::string session;
    bool exists;
  };
  // Ids are neither trimmed nor folded: "Live Malam " is found with its final space, while
  // "Default" and "live-malam" are not. Only a missing id becomes "default"; an empty one stays
  // empty. The last row exists but cannot be opened, so it counts as absent.
  const Case cases[] = {
      {std::nullopt, "default", true},
      {"default", "default", true},
      {"Default", "Default", false},
      {"Live Malam ", "Live Malam ", true},
      {"live-malam", "live-malam", false},
      {"", "", false},
      {"sealed-elsewhere", "sealed-elsewhere", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.session);
    auto status = get_settings_status(*state, c.id);
    ASSERT_TRUE(status) << status.error().display();
    EXPECT_EQ((*status)["sessionId"], c.session);
    EXPECT_EQ((*status)["appState"]["exists"], c.exists);
  }
  // The empty id is a key of its own: the same lookup was false in the table above.
  ASSERT_TRUE(save_app_state(*state, "", json::object()));
  EXPECT_EQ((*get_settings_status(*state, ""))["appState"]["exists"], true);
}

TEST_F(SettingsStatusTest, RemoteConfigMembersAreCopiedAsStoredOrDefaulted) {
  const json defaults =
      json::parse(R"({"appliedAt":0,"checksum":"","configVersion":"","lastCheckedAt":0,"themeManifestVersion":""})");
  struct Case {
    const char* name;
    std::optional<json> manifest;
    json want;
  };
  // A default fills in only for a missing member. A null, or a number where text is usual, is
  // copied as stored, and extra members such as etag are left out. A manifest that is no object
  // gives all defaults.
  const Case cases[] = {
      {"none", std::nullopt, defaults},
      {"full",
       json{{"configVersion", "2024.1"},
            {"themeManifestVersion", "7"},
            {"lastCheckedAt", 1700000000000},
            {"appliedAt", 1700000000500},
            {"checksum", "abc"},
            {"etag", "W/\"1\""},
            {"themes", json::array()}},
       json{{"appliedAt", 1700000000500},
            {"checksum", "abc"},
            {"configVersion", "2024.1"},
            {"lastCheckedAt", 1700000000000},
            {"themeManifestVersion", "7"}}},
      {"null and other kinds", json{{"configVersion", nullptr}, {"themeManifestVersion", 3}, {"lastCheckedAt", "soon"}},
       json{{"appliedAt", 0},
            {"checksum", ""},
            {"configVersion", nullptr},
            {"lastCheckedAt", "soon"},
            {"themeManifestVersion", 3}}},
      {"array", json::array({json{{"configVersion", "1"}}}), defaults},
      {"text", json("configVersion"), defaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.manifest) {
      ASSERT_TRUE(kv_set(*state, "remote_config", "manifest", *c.manifest));
    } else {
      // In the first case there is no row yet, so deleting nothing must succeed too.
      ASSERT_TRUE(kv_delete(*state, "remote_config", "manifest"));
    }
    auto status = get_settings_status(*state, std::nullopt);
    ASSERT_TRUE(status);
    // Comparing the text is stricter than comparing values: 0 and 0.0 are equal as JSON numbers
    // here but print differently.
    EXPECT_EQ((*status)["remoteConfig"].dump(), c.want.dump());
  }
  // A manifest that cannot be opened reads as none.
  put_foreign_row("remote_config", "manifest");
  auto status = get_settings_status(*state, std::nullopt);
  ASSERT_TRUE(status);
  EXPECT_EQ((*status)["remoteConfig"].dump(), defaults.dump());
}

TEST_F(SettingsStatusTest, OnlyTheClientIdFailsTheStatus) {
  // These settings are shared by the whole process, so the old address is put back for the tests
  // that follow.
  const std::string saved = build_settings().cloud_base_url;
  build_settings().cloud_base_url = " https://cloud.example.test/ ";
  EXPECT_EQ((*get_settings_status(*state, std::nullopt))["cloud"]["baseUrl"], "https://cloud.example.test");
  build_settings().cloud_base_url = saved;

  // An identity that cannot be opened is reported and not replaced, since a new id would make this
  // client look like another one.
  put_foreign_row("client", "identity");
  EXPECT_EQ(get_settings_status(*state, std::nullopt).error().display(), "encryption failed");
  // The foreign row is still there, yet the error changes: the database lock is met before any row
  // is read.
  state->db.mark_broken();
  EXPECT_EQ(get_settings_status(*state, std::nullopt).error().display(), "Database lock failed.");
}

}  // namespace
}  // namespace velmo
