// The stored installed catalog, its answer, the lookup and the package keys.
#include <gtest/gtest.h>

#include <memory>

#include "packages/installed_catalog.h"
#include "packages/installed_record.h"
#include "store/kv_store.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

using nlohmann::json;

// Checks reading the installed catalog back from the store, finding one record in it, and deriving
// keys and installed records from package documents. The fixture's tests write a raw document
// under "overlay_packages"/"catalog" and read it through the catalog functions, so malformed
// documents can be tried without installing anything. The key and record tests need no store and
// work on JSON values alone. Reading is lenient, with wrong kinds becoming defaults, whereas
// building a record fails without a packageId or version.
class InstalledCatalogTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::shared_ptr<StoreState> state = testing::make_test_store(dir.path);
  // A failed assertion here leaves only this helper; the calling test runs on.
  void store(const json& doc) { ASSERT_TRUE(kv_set(*state, "overlay_packages", "catalog", doc)); }
};

TEST_F(InstalledCatalogTest, DefaultAnswerWithKeysInDeclarationOrder) {
  auto catalog = get_overlay_package_catalog(*state);
  ASSERT_TRUE(catalog);
  // Compared as text because key order matters here, and JSON equality would ignore it.
  EXPECT_EQ(to_json(*catalog).dump(),
            R"({"last_checked_at":0,"catalog_version":"","runtime_api_version":"overlay-runtime-v1","packages":[]})");
  EXPECT_EQ(*get_overlay_package_catalog_value(*state), default_overlay_package_catalog());
  EXPECT_FALSE(*kv_get(*state, "overlay_packages", "catalog"));  // built on read, not stored
}

TEST_F(InstalledCatalogTest, StoredMembersOfTheWrongKindReadAsDefaults) {
  const json packages = json::array({json{{"packageId", "a"}}, 5});
  struct Case {
    json doc;
    std::int64_t last_checked_at;
    std::string version;
    json packages;
  };
  // A fraction, and 18446744073709551615, which does not fit a signed 64-bit integer, both read as
  // 0. A negative time is kept, and so is the stray 5 in the packages, as only the outer array's
  // kind is checked. A document that is no object gives all defaults.
  const Case cases[] = {
      {json{{"lastCheckedAt", 1.5}, {"catalogVersion", 3}, {"packages", "x"}}, 0, "", json::array()},
      {json{{"lastCheckedAt", 18446744073709551615ull}}, 0, "", json::array()},
      {json{{"lastCheckedAt", -5}, {"catalogVersion", "c7"}, {"packages", packages}, {"runtimeApiVersion", "v9"}}, -5,
       "c7", packages},
      {json::array(), 0, "", json::array()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc.dump());
    store(c.doc);
    auto catalog = get_overlay_package_catalog(*state);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->last_checked_at, c.last_checked_at);
    EXPECT_EQ(catalog->catalog_version, c.version);
    // The runtime version does not come from the document: the stored "v9" is ignored.
    EXPECT_EQ(catalog->runtime_api_version, "overlay-runtime-v1");
    EXPECT_EQ(catalog->packages, c.packages);
  }
  state->db.mark_broken();
  // A store failure is passed on and not hidden behind the default catalog.
  EXPECT_EQ(get_overlay_package_catalog(*state).error().display(), "Database lock failed.");
}

TEST_F(InstalledCatalogTest, FindsTheFirstMatchingRecordByteForByte) {
  const json a1{{"packageId", "neon"}, {"version", "1"}, {"n", 1}};
  const json a2{{"packageId", "neon"}, {"version", "2"}, {"n", 2}};
  const json blank{{"packageId", " neon"}, {"version", "1"}, {"n", 3}};
  // The leading text element has to be skipped without ending the search.
  store(json{{"packages", json::array({"not an object", a1, a2, blank})}});
  // Without a version the array order decides, so version 1 is returned although 2 is also
  // installed.
  EXPECT_EQ(**find_installed_overlay_package(*state, "neon", std::nullopt), a1);
  EXPECT_EQ(**find_installed_overlay_package(*state, "neon", "2"), a2);
  // The id is compared untrimmed, so " neon" finds only the record stored with the blank.
  EXPECT_EQ(**find_installed_overlay_package(*state, " neon", std::nullopt), blank);
  EXPECT_FALSE(*find_installed_overlay_package(*state, "NEON", std::nullopt));
  EXPECT_FALSE(*find_installed_overlay_package(*state, "neon", "3"));
  // Packages of the wrong kind mean nothing is found, which is an empty answer and not an error.
  store(json{{"packages", json::object()}});
  EXPECT_FALSE(*find_installed_overlay_package(*state, "neon", std::nullopt));
}

TEST(OverlayPackageKeys, RecordAndEntryKeys) {
  // Keys are built from trimmed text, unlike the lookup above, so " neon " and "neon" give the
  // same key.
  EXPECT_EQ(overlay_package_record_key(json{{"packageId", " neon "}, {"version", "\t1.0 "}}), "neon@1.0");
  EXPECT_FALSE(overlay_package_record_key(json{{"packageId", "neon"}, {"version", " "}}));
  // A numeric version is not turned into text; the record has no key.
  EXPECT_FALSE(overlay_package_record_key(json{{"packageId", "neon"}, {"version", 1}}));
  EXPECT_FALSE(overlay_package_record_key(json::array()));

  const json own{{"packageId", "own"}, {"version", "9"}};
  // Each entry carries its own id and version, so a result of "own@9" shows that the signed text
  // was not used.
  const auto entry = [&](json manifest) {
    json e = own;
    e["manifest"] = std::move(manifest);
    return e;
  };
  // The signed text is parsed and wins over the entry's own members.
  EXPECT_EQ(overlay_package_catalog_entry_key(entry({{"signed", R"({"packageId":"neon","version":"2"})"}})), "neon@2");
  // With no "manifest" member, the signed text is looked for on the document itself.
  EXPECT_EQ(overlay_package_catalog_entry_key(json{{"signed", R"({"packageId":"top","version":"1"})"}}), "top@1");
  EXPECT_EQ(overlay_package_catalog_entry_key(entry({{"signed", "not json"}})), "own@9");
  EXPECT_EQ(overlay_package_catalog_entry_key(entry("text manifest")), "own@9");
  // The fallback takes both parts together: a signed id without a version is dropped and not mixed
  // into "neon@9".
  EXPECT_EQ(overlay_package_catalog_entry_key(entry({{"signed", R"({"packageId":"neon"})"}})), "own@9");
  EXPECT_FALSE(overlay_package_catalog_entry_key(json{{"manifest", nullptr}}));
}

TEST(InstalledOverlayPackageRecord, FillsEveryMemberWithItsDefault) {
  // The blank displayName falls back to the trimmed id, as does the missing templateId, and the
  // asset path uses the trimmed id too.
  const json payload{{"v", 1}, {"packageId", " neon "}, {"version", "1.0"}, {"displayName", " "}, {"extra", true}};
  auto record = installed_overlay_package_record("/data/cache/overlay-packages/neon/1.0", payload,
                                                 json{{"signed", "x"}, {"signature", "ab"}}, 42);
  ASSERT_TRUE(record);
  // Only "manifest" keeps the payload as it came, with the untrimmed id and the unknown "extra".
  // The signature is null because the last document holds it at the top and not under "manifest".
  EXPECT_EQ(*record, (json{{"assetBasePath", "/api/overlay-packages/assets/neon/1.0/"},
                           {"cachePath", "/data/cache/overlay-packages/neon/1.0"},
                           {"description", ""},
                           {"displayName", "neon"},
                           {"entry", "index.html"},
                           {"featureKey", "unknown"},
                           {"installedAt", 42},
                           {"kind", "overlay-theme"},
                           {"manifest", payload},
                           {"packageId", "neon"},
                           {"packageType", "theme"},
                           {"runtime", json::object()},
                           {"signature", nullptr},
                           {"signatureAlg", "ed25519"},
                           {"slot", nullptr},
                           {"templateId", "neon"},
                           {"version", "1.0"}}));

  const json full{{"packageId", "p"},  {"version", "2"},          {"entry", " main.html "},
                  {"kind", "k"},       {"packageType", "widget"}, {"featureKey", "f"},
                  {"templateId", "t"}, {"description", " d "},    {"slot", 3},
                  {"runtime", "r"},    {"displayName", "Neon"}};
  // The byte ff is not valid UTF-8, and the JSON library by default throws when dumping such text;
  // the path therefore holds the replacement character, ef bf bd.
  auto r2 = installed_overlay_package_record("/p\xff", full,
                                             json{{"manifest", {{"signature", "sig"}, {"signatureAlg", 7}}}}, 1);
  ASSERT_TRUE(r2);
  EXPECT_EQ((*r2)["entry"], "main.html");
  EXPECT_EQ((*r2)["description"], "d");
  // The slot, the runtime and signatureAlg are copied whatever their kind, while the text members
  // are trimmed.
  EXPECT_EQ((*r2)["slot"], 3);
  EXPECT_EQ((*r2)["runtime"], "r");
  EXPECT_EQ((*r2)["signature"], "sig");
  EXPECT_EQ((*r2)["signatureAlg"], 7);
  EXPECT_EQ((*r2)["cachePath"], "/p\xef\xbf\xbd");

  EXPECT_EQ(installed_overlay_package_record("/p", json{{"version", "1"}}, json(), 1).error().display(),
            "Overlay package tidak memiliki packageId.");
  // A version of the wrong kind gives the same error as a missing one.
  EXPECT_EQ(
      installed_overlay_package_record("/p", json{{"packageId", "a"}, {"version", 1}}, json(), 1).error().display(),
      "Overlay package tidak memiliki version.");
}

}  // namespace
}  // namespace velmo
