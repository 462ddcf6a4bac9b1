// Installing catalog entries served by the loopback cloud stand-in, and the
// installed catalog over the command and the local route.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packages/cloud_identity.h"
#include "packages/installed_catalog.h"
#include "packages/package_install.h"
#include "packages/package_routes.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "tests/packages/cloud_fixture.h"
#include "tests/support/test_state.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::CloudReply;
using testing::make_test_package;
using testing::signed_entry;
using testing::TestPackage;

using testing::read_file;

// Runs catalog entries through the installer against a loopback server and compares what is left
// in the cache folder, the store and the server's hit counts. The fixture's tests serve a zip,
// hand its signed entry to install(), and read the hit count to tell a reused copy from a fresh
// download. Store, server and folder last for a whole test, so an intact copy left by one step
// decides whether the next one downloads at all. The last test needs no server: it changes the
// global build settings and checks the addresses built from them.
class PackageInstallTest : public CloudStandInTest {
 protected:
  // The added slash makes addresses that start with a slash meet a base that ends in one, so the
  // join has to collapse them.
  PackageInstallTest() { build_settings().cloud_base_url = cloud.base_url() + "/"; }

  // Builds the package and registers its zip under the same path that its entry names; a test that
  // changes the archive must register the reply again.
  TestPackage serve(const std::string& id, const std::string& version,
                    const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string path = "/packages/" + id + "-" + version + ".zip";
    auto p = make_test_package(id, version, files, path);
    cloud.set(path, CloudReply{200, "OK", {{"Content-Type", "application/zip"}}, p.zip});
    return p;
  }
  DResult<json> install(const json& entry) {
    auto client = cloud_http_client();
    return install_overlay_package_from_catalog_entry(state->store, *client, entry, clock);
  }
  fs::path package_dir(const std::string& id, const std::string& version) {
    return dir.path / "cache" / "overlay-packages" / id / version;
  }
  // What a sync stores after installing the record.
  void list_in_catalog(const json& record) {
    // ASSERT_TRUE needs a void function and returns from this helper only; the calling test goes
    // on after a failure here.
    ASSERT_TRUE(kv_set(state->store, "overlay_packages", "catalog",
                       json{{"catalogVersion", "c1"},
                            {"lastCheckedAt", 5},
                            {"packages", json::array({record})},
                            {"runtimeApiVersion", "overlay-runtime-v1"}}));
  }
  // Names left in the package's parent folder (staging folders included).
  std::vector<std::string> siblings(const std::string& id) {
    std::vector<std::string> out;
    // Throws when the package's parent folder does not exist, so call it after an install that
    // succeeded.
    for (const auto& e : fs::directory_iterator(dir.path / "cache" / "overlay-packages" / id))
      out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the comparison repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }

  ManualClock clock{1'700'000'000'000};
};

TEST_F(PackageInstallTest, InstallsRecordsListsAndReusesAnIntactCopy) {
  const auto pkg = serve("neon", "1.0.0", {{"index.html", "<p>neon</p>"}, {"js/app.js", "run()"}});
  auto record = install(pkg.entry);
  ASSERT_TRUE(record) << record.error().display();
  const fs::path folder = package_dir("neon", "1.0.0");
  EXPECT_EQ(read_file(folder / "index.html"), "<p>neon</p>");
  EXPECT_EQ(read_file(folder / "js" / "app.js"), "run()");
  // The version folder alone is left, so the staging folder was moved or removed.
  EXPECT_EQ(siblings("neon"), std::vector<std::string>{"1.0.0"});
  EXPECT_EQ((*record)["cachePath"], folder.string());
  EXPECT_EQ((*record)["installedAt"], 1'700'000'000'000);
  EXPECT_EQ((*record)["manifest"], pkg.payload);
  EXPECT_EQ((*record)["signature"], pkg.entry["manifest"]["signature"]);
  // The outer dereference opens the result, the inner one the optional row.
  EXPECT_EQ(**kv_get(state->store, "overlay_packages", "installed:neon:1.0.0"), *record);
  EXPECT_EQ(cloud.hits("/packages/neon-1.0.0.zip"), 1);

  // Listed by the command's answer and by the route (keys sorted there,
  // without the local folder).
  list_in_catalog(*record);
  auto catalog = get_overlay_package_catalog(state->store);
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->packages, json::array({*record}));
  const auto reply = call("GET", "/api/overlay-packages/catalog");
  EXPECT_EQ(reply.status, 200);
  auto served = *catalog;
  served.packages[0].erase("cachePath");
  // The plain json type keeps object keys sorted, which gives the byte order the route is expected
  // to send.
  EXPECT_EQ(reply.body, json(to_json(served)).dump());
  EXPECT_TRUE(reply.body.starts_with(R"({"catalog_version":"c1","last_checked_at":5,"packages":[)")) << reply.body;

  // Installed and intact: nothing is downloaded, even with another address.
  json moved = pkg.entry;
  // The address lies outside the signed payload, so changing it leaves the signature valid.
  moved["downloadUrl"] = "/elsewhere.zip";
  // With the clock one second on, a reinstall would carry a new installedAt; an equal record shows
  // the stored one came back.
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(*install(moved), *record);
  // The sum covers both addresses: still the one download from the first install.
  EXPECT_EQ(cloud.hits("/packages/neon-1.0.0.zip") + cloud.hits("/elsewhere.zip"), 1);

  // A file gone from the folder: the next install downloads again.
  fs::remove(folder / "js" / "app.js");
  auto again = install(pkg.entry);
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_EQ(cloud.hits("/packages/neon-1.0.0.zip"), 2);
  EXPECT_EQ(read_file(folder / "js" / "app.js"), "run()");
  // The start time plus the one second advanced above, so the record was written anew.
  EXPECT_EQ((*again)["installedAt"], 1'700'000'001'000);

  // A changed file counts as damaged as well; so does a missing folder.
  std::ofstream(folder / "index.html") << "changed";
  ASSERT_TRUE(install(pkg.entry));
  fs::remove_all(folder);
  ASSERT_TRUE(install(pkg.entry));
  // One first download, then one each for the removed file, the changed file and the missing
  // folder: 1 + 3 = 4.
  EXPECT_EQ(cloud.hits("/packages/neon-1.0.0.zip"), 4);
  EXPECT_EQ(read_file(folder / "index.html"), "<p>neon</p>");
}

TEST_F(PackageInstallTest, OnlyListedFilesStayAndLeftoversAreReplaced) {
  auto pkg = serve("neon", "2", {{"index.html", "page"}});
  // An archive with one more file than its signed list names.
  pkg.zip = testing::make_zip({{"index.html", "page"}, {"unlisted.js", "evil()"}});
  // The digest must follow the new archive, otherwise the install would stop at the zip hash and
  // never reach the unlisted file.
  pkg.payload["integrity"]["zipSha256"] = sha256_hex(pkg.zip);
  // Any change to the payload needs a new signature. The file list still names index.html alone.
  pkg.entry = signed_entry(pkg.payload, "/packages/neon-2.zip");
  cloud.set("/packages/neon-2.zip", CloudReply{200, "OK", {}, pkg.zip});
  // A folder at the final path without a catalog record.
  fs::create_directories(package_dir("neon", "2"));
  std::ofstream(package_dir("neon", "2") / "stale.txt") << "old";

  ASSERT_TRUE(install(pkg.entry));
  std::vector<std::string> left;
  // The recursive walk would also report folders and nested files, so one name means neither the
  // unlisted script nor stale.txt stayed.
  for (const auto& e : fs::recursive_directory_iterator(package_dir("neon", "2")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"index.html"});
}

TEST_F(PackageInstallTest, FailuresLeaveNoStagingFolderAndNoRow) {
  const auto pkg = serve("neon", "1", {{"index.html", "page"}});
  // Changes a copy of the payload and signs it again, so the failure comes from the check under
  // test and not from the signature.
  const auto resigned = [&](auto change) {
    json payload = pkg.payload;
    change(payload);
    return signed_entry(payload, "/packages/neon-1.zip");
  };
  json other_runtime = resigned([](json& p) { p["runtime"]["apiVersion"] = "overlay-runtime-v2"; });
  json no_digest = resigned([](json& p) { p.erase("integrity"); });
  // A correct digest outside the signed payload does not stand in for the missing one: the install
  // still reports zipSha256 as absent.
  no_digest["checksum"] = sha256_hex(pkg.zip);
  json blank_digest = resigned([](json& p) { p["integrity"]["zipSha256"] = " "; });
  blank_digest["checksum"] = sha256_hex(pkg.zip);
  json wrong_digest = resigned([](json& p) { p["integrity"]["zipSha256"] = sha256_hex("other"); });
  // The archive and its digest stay untouched, so only the check of the single file can fail.
  json bad_file = resigned([](json& p) { p["files"][0]["sha256"] = sha256_hex("other"); });
  json missing_file = resigned([](json& p) {
    // Listed in the manifest but absent from the zip; the failure shows up as the system's text
    // for a missing file.
    p["files"].push_back({{"path", "gone.js"}, {"sha256", sha256_hex("")}});
  });
  json no_address = pkg.entry;
  no_address["downloadUrl"] = " ";
  json not_found = pkg.entry;
  // A full address on the loopback server with no reply registered, which yields the 404.
  not_found["downloadUrl"] = cloud.url("/nothing.zip");
  json unsafe_id = resigned([](json& p) { p["packageId"] = "Neon"; });
  json no_version = resigned([](json& p) { p["version"] = " "; });
  json bad_signature = pkg.entry;
  // A signature made over other text, while payload and address stay as served.
  bad_signature["manifest"]["signature"] = testing::test_sign_hex("other");

  using Failure = DesktopError::PackageFailure;
  struct Case {
    json entry;
    std::string text;
    Failure kind;
  };
  const Case cases[] = {
      {bad_signature, "Signature overlay package tidak valid.", Failure::BadSignature},
      {other_runtime, "Runtime API overlay package tidak kompatibel.", Failure::IncompatibleRuntime},
      {no_version, "Overlay package tidak memiliki version.", Failure::BadManifest},
      {no_address, "Overlay package tidak memiliki downloadUrl.", Failure::BadManifest},
      {no_digest, "Overlay package tidak memiliki zipSha256.", Failure::BadManifest},
      {blank_digest, "Overlay package tidak memiliki zipSha256.", Failure::BadManifest},
      {not_found, "Download overlay package gagal: 404 Not Found", Failure::DownloadFailed},
      {wrong_digest, "Hash zip overlay package tidak cocok.", Failure::DigestMismatch},
      {unsafe_id, "Overlay package id/version tidak aman.", Failure::BadManifest},
      {bad_file, "Hash file overlay package tidak cocok: index.html", Failure::BadArchive},
      {missing_file, "No such file or directory", Failure::BadArchive},
  };
  // The binding follows the member order of Case, so reordering its fields changes what is
  // compared.
  for (const auto& [entry, text, kind] : cases) {
    SCOPED_TRACE(text);
    auto r = install(entry);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), text);
    EXPECT_EQ(r.error().package_failure, kind);
    const fs::path parent = dir.path / "cache" / "overlay-packages" / "neon";
    // The cases share one cache folder, so a leftover from one would also fail the later ones. A
    // missing parent counts the same as an empty one.
    EXPECT_TRUE(!fs::exists(parent) || fs::is_empty(parent));
  }
  // Looks at the whole namespace after the loop, so a row written by any of the failed cases is
  // caught.
  EXPECT_TRUE(kv_list_namespace(state->store, "overlay_packages")->empty());
}

TEST_F(PackageInstallTest, DownloadAddressesAndRedirects) {
  const auto pkg = serve("neon", "1", {{"index.html", "page"}});
  json fallback = pkg.entry;
  fallback["downloadUrl"] = " ";
  // Used because downloadUrl is blank. The spaces are trimmed and the missing leading slash is
  // supplied by the join, giving /packages/neon-1.zip.
  fallback["download_url"] = " packages/neon-1.zip ";
  ASSERT_TRUE(install(fallback));
  EXPECT_EQ(cloud.hits("/packages/neon-1.zip"), 1);

  // Redirects: five are followed, a sixth is not; other schemes are refused.
  for (int i = 0; i < 6; ++i)
    cloud.set("/hop" + std::to_string(i), CloudReply{302, "Found", {{"Location", "/hop" + std::to_string(i + 1)}}, ""});
  cloud.set("/hop6", CloudReply{200, "OK", {}, pkg.zip});
  cloud.set("/ftp", CloudReply{302, "Found", {{"Location", "ftp://127.0.0.1/x.zip"}}, ""});
  // Without this the intact copy from the install above would be reused and no redirect followed.
  fs::remove_all(package_dir("neon", "1"));
  json far = pkg.entry;
  // From /hop1 the steps are 1 to 2, 2 to 3, 3 to 4, 4 to 5 and 5 to 6: five redirects, then the
  // zip.
  far["downloadUrl"] = "/hop1";
  ASSERT_TRUE(install(far));
  fs::remove_all(package_dir("neon", "1"));
  // Starting one hop earlier makes six redirects for the same zip.
  far["downloadUrl"] = "/hop0";
  auto too_far = install(far);
  ASSERT_FALSE(too_far);
  EXPECT_NE(too_far.error().display().find("Maximum (5) redirects followed"), std::string::npos)
      << too_far.error().display();
  json ftp = pkg.entry;
  // The failed install before left no copy, so this one has to download too and meets the ftp
  // redirect.
  ftp["downloadUrl"] = "/ftp";
  auto refused = install(ftp);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, DesktopError::Kind::Http);
}

TEST(CloudEndpoints, EndpointsAndAssetAddresses) {
  // Spaces around the base and its trailing slashes are dropped before a path is joined.
  build_settings().cloud_base_url = " https://cloud.example.test// ";
  for (const char* path : {"api/x", "/api/x", "//api/x"})
    EXPECT_EQ(cloud_endpoint(path), "https://cloud.example.test/api/x");
  EXPECT_EQ(resolve_cloud_asset_url("  https://cdn.example.test/a.zip \n"), "https://cdn.example.test/a.zip");
  EXPECT_EQ(resolve_cloud_asset_url("http://cdn.example.test/a.zip"), "http://cdn.example.test/a.zip");
  EXPECT_EQ(resolve_cloud_asset_url("/p/a.zip"), "https://cloud.example.test/p/a.zip");
  // The scheme is matched in lower case only, so this text is treated as a relative path and
  // joined to the base.
  EXPECT_EQ(resolve_cloud_asset_url("HTTPS://cdn.example.test/a.zip"),
            "https://cloud.example.test/HTTPS://cdn.example.test/a.zip");
  EXPECT_EQ(cloud_http_client()->protocols, "https");
  // With no base set, the path comes back unchanged instead of being turned into a broken address.
  build_settings().cloud_base_url = "";
  EXPECT_EQ(cloud_endpoint("/api/x"), "/api/x");
  // The settings are global to the process, so they are put back for later tests. The checks above
  // are EXPECTs, which do not return early, so this line is reached even if one fails.
  build_settings() = BuildSettings{};
}

}  // namespace
}  // namespace velmo
