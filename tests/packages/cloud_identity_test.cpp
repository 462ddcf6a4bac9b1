// The cloud base URL setting and the persistent client identity.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "packages/cloud_identity.h"
#include "platform/build_settings.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Checks how the cloud address is trimmed, how sixteen bytes become a version 4 UUID text, and how
// the client identity is created, reused or replaced in the store. The identity tests write a
// document under "client"/"identity", call get_or_create_client_uuid and read the row again, so
// they see both the answer and whether the row was rewritten. This pattern accepts only lowercase
// digits with the version digit 4 and a variant digit of 8, 9, a or b.
const std::regex kUuidV4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

TEST(CloudBaseUrl, TrimsBlanksAndTrailingSlashes) {
  // The build settings are shared by the whole process, so the value is put back at the end. The
  // loop uses EXPECT, which does not return early and skip that.
  const std::string saved = build_settings().cloud_base_url;
  EXPECT_TRUE(cloud_base_url().starts_with("https://"));
  const std::pair<std::string, std::string> cases[] = {
      {"https://cloud.example.test", "https://cloud.example.test"},
      {"  https://cloud.example.test/ ", "https://cloud.example.test"},
      {"https://cloud.example.test//", "https://cloud.example.test"},
      {" / ", ""},
      {"", ""},
  };
  for (const auto& [setting, want] : cases) {
    SCOPED_TRACE(setting);
    build_settings().cloud_base_url = setting;
    EXPECT_EQ(cloud_base_url(), want);
  }
  build_settings().cloud_base_url = saved;
}

TEST(UuidV4Text, SetsVersionAndVariantBits) {
  std::array<std::uint8_t, 16> ones{};
  ones.fill(0xff);
  // Only two bytes change: byte 6 goes from ff to 4f and byte 8 from ff to bf.
  EXPECT_EQ(uuid_v4_text(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(uuid_v4_text({}), "00000000-0000-4000-8000-000000000000");
  std::array<std::uint8_t, 16> counting{};
  // The bytes run 00, 11, 22 up to ff. Byte 6 turns from 66 into 46, while byte 8 is 88, whose top
  // bits are already 10, and stays.
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(uuid_v4_text(counting), "00112233-4455-4677-8899-aabbccddeeff");
}

class ClientIdentityTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  // Declared after dir because it is built from dir.path, and so also destroyed before the folder
  // object.
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
};

TEST_F(ClientIdentityTest, MadeOnceThenKept) {
  auto first = get_or_create_client_uuid(*state);
  ASSERT_TRUE(first);
  EXPECT_TRUE(std::regex_match(*first, kUuidV4)) << *first;
  auto stored = kv_get(*state, "client", "identity");
  ASSERT_TRUE(stored && stored->has_value());
  EXPECT_EQ((**stored)["clientUuid"], *first);
  EXPECT_TRUE((**stored)["createdAt"].is_number_integer());
  EXPECT_EQ((*stored)->size(), 2u);
  // The second call finds the row and returns the same text instead of drawing new bytes.
  EXPECT_EQ(*get_or_create_client_uuid(*state), *first);

  // Deleting the row makes the next call create a new identity.
  ASSERT_TRUE(kv_delete(*state, "client", "identity"));
  auto again = get_or_create_client_uuid(*state);
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *first);
}

TEST_F(ClientIdentityTest, StoredDocumentsThatHoldAnIdentityAreUsedAsTheyAre) {
  struct Case {
    const char* name;
    json stored;
    std::optional<std::string> want;  // none: a new identity replaces the document
  };
  // A usable identity need not be a UUID; it is trimmed in the answer only. Blank text, here also
  // a no-break space, and values of another kind count as no identity.
  const Case cases[] = {
      {"clientUuid", json{{"clientUuid", "  abc-123 "}, {"createdAt", 5}}, "abc-123"},
      {"bare text", json("  bare-id  "), "bare-id"},
      {"blank clientUuid", json{{"clientUuid", " \u00a0"}}, std::nullopt},
      {"number clientUuid", json{{"clientUuid", 42}}, std::nullopt},
      {"missing clientUuid", json{{"createdAt", 5}}, std::nullopt},
      {"blank text", json("   "), std::nullopt},
      {"array", json::array({"abc"}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kv_set(*state, "client", "identity", c.stored));
    auto id = get_or_create_client_uuid(*state);
    ASSERT_TRUE(id);
    // Read after the call, to show whether the row was kept or replaced.
    const auto after = **kv_get(*state, "client", "identity");
    if (c.want) {
      EXPECT_EQ(*id, *c.want);
      EXPECT_EQ(after, c.stored);  // not rewritten
    } else {
      EXPECT_TRUE(std::regex_match(*id, kUuidV4)) << *id;
      EXPECT_EQ(after["clientUuid"], *id);
    }
  }
}

TEST_F(ClientIdentityTest, StoreFailuresAreTheFailure) {
  // A key other than the store's own, so the row exists but cannot be opened.
  Cipher other;
  other.key.fill(0x21);
  const auto sealed = *encrypt_json(other, json{{"clientUuid", "x"}});
  {
    auto db = state->db.lock(kDbLockFailed);
    auto st = Statement::prepare(
        (*db)->get(), "INSERT INTO kv(namespace, key, payload, updated_at) VALUES('client', 'identity', ?1, 1)");
    st->bind(1, std::span<const std::uint8_t>(sealed));
    ASSERT_TRUE(st->run());
  }
  // An unreadable row is reported as a failure, not taken for a missing identity and replaced.
  EXPECT_EQ(get_or_create_client_uuid(*state).error().display(), "encryption failed");
  // This comes last because locking the database fails from here on.
  state->db.mark_broken();
  EXPECT_EQ(get_or_create_client_uuid(*state).error().display(), "Database lock failed.");
}

}  // namespace
}  // namespace velmo
