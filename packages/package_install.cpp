/*
 * Takes one catalog entry to an installed package, each step relying on those before it. The
 * payload's signature is verified first, then compatibility and the required members, and an
 * intact installed copy ends the work early. Otherwise the zip is downloaded, compared with the
 * signed digest, then unpacked and checked in a staging folder that is renamed to its final place.
 * The record is stored last, so it is written only once the files are there. Failures carry a kind
 * for the caller.
 */
#include "packages/package_install.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "packages/cloud_identity.h"
#include "packages/installed_catalog.h"
#include "packages/installed_record.h"
#include "packages/package_archive.h"
#include "packages/package_files.h"
#include "packages/package_json.h"
#include "packages/package_paths.h"
#include "packages/package_signature.h"
#include "store/json_members.h"
#include "store/kv_store.h"
#include "store/sha256.h"
#include "store/text.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

// Removes the staging folder when the install leaves before moving it into place.
class StagingFolder {
 public:
  explicit StagingFolder(fs::path path) : path_(std::move(path)) {}
  // Uses the error_code form because a destructor must not throw; a folder that cannot be removed
  // is left behind.
  ~StagingFolder() {
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const fs::path& path() const { return path_; }
  // An empty path tells the destructor that there is nothing to remove.
  void release() { path_.clear(); }

 private:
  fs::path path_;
};

// The zip digest of the signed payload ("integrity"."zipSha256"), trimmed and
// lower-cased; the entry's unsigned "checksum" does not count.
std::string signed_zip_digest(const json& payload) {
  const json* integrity = payload.is_object() && payload.contains("integrity") ? &payload["integrity"] : nullptr;
  // Empty stands for a missing digest, which the install refuses before it compares anything.
  if (integrity == nullptr) return {};
  return ascii_lower(trim(json_text_member(*integrity, "zipSha256").value_or("")));
}

// A stored record counts only while its folder holds every listed file intact.
bool installed_copy_is_intact(const fs::path& folder, const json& record) {
  // The record's "manifest" is the payload stored by that install, and its files are hashed again
  // on each call. Errors here count as not intact and lead to a new download.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  const json manifest = record.is_object() && record.contains("manifest") ? record["manifest"] : json();
  return verify_overlay_package_files(folder, manifest).has_value();
}

DResult<std::string> download_archive(const CloudHttpClient& client, const std::string& address) {
  auto reply = cloud_get(client, resolve_cloud_asset_url(address));
  if (!reply) return fail(reply.error());
  if (reply->status < 200 || reply->status > 299)
    return fail("Download overlay package gagal: " + http_status_text(reply->status));
  return std::move(reply->body);
}

using PackageFailure = DesktopError::PackageFailure;

// A failure of the install, marked with its kind.
std::unexpected<DesktopError> fail_as(PackageFailure kind, DesktopError error) {
  error.package_failure = kind;
  return std::unexpected(std::move(error));
}
std::unexpected<DesktopError> fail_as(PackageFailure kind, std::string text) {
  return fail_as(kind, DesktopError::message(std::move(text)));
}

// Gives a file system error the same shape as the other steps, so the caller can add the kind.
DResult<void> io_step(const std::error_code& ec) {
  if (ec) return fail(DesktopError::io(ec));
  return {};
}

}  // namespace

DResult<json> install_overlay_package_from_catalog_entry(StoreState& state, const CloudHttpClient& client,
                                                         const json& entry, Clock& clock) {
  auto payload = verify_overlay_package_signature(entry);
  if (!payload) return fail_as(PackageFailure::BadSignature, payload.error());
  if (!overlay_package_is_runtime_compatible(*payload))
    return fail_as(PackageFailure::IncompatibleRuntime, kRuntimeIncompatibleText);
  const auto id = non_blank_text_member(*payload, "packageId");
  if (!id) return fail_as(PackageFailure::BadManifest, "Overlay package tidak memiliki packageId.");
  const auto version = non_blank_text_member(*payload, "version");
  if (!version) return fail_as(PackageFailure::BadManifest, "Overlay package tidak memiliki version.");
  // The address comes from the entry rather than the signed payload; the digest check after the
  // download ties what arrives to the signature.
  auto address = non_blank_text_member(entry, "downloadUrl");
  if (!address) address = non_blank_text_member(entry, "download_url");
  if (!address) return fail_as(PackageFailure::BadManifest, "Overlay package tidak memiliki downloadUrl.");
  const std::string expected_digest = signed_zip_digest(*payload);
  if (expected_digest.empty()) return fail_as(PackageFailure::BadManifest, "Overlay package tidak memiliki zipSha256.");

  auto stored = find_installed_overlay_package(state, *id, *version);
  if (!stored) return fail_as(PackageFailure::Storage, stored.error());
  if (stored->has_value()) {
    auto folder = safe_overlay_package_dir(state.data_dir, *id, *version);
    // A damaged or missing folder is no failure: the install goes on and replaces it.
    if (folder && installed_copy_is_intact(*folder, **stored)) return std::move(**stored);
  }

  auto archive = download_archive(client, *address);
  if (!archive) return fail_as(PackageFailure::DownloadFailed, archive.error());
  // Compared before unpacking, so libzip parses only bytes that match the signed digest.
  if (sha256_hex(*archive) != expected_digest)
    return fail_as(PackageFailure::DigestMismatch, "Hash zip overlay package tidak cocok.");
  auto final_dir = safe_overlay_package_dir(state.data_dir, *id, *version);
  if (!final_dir) return fail_as(PackageFailure::BadManifest, final_dir.error());

  // Placed beside the final folder so that the rename stays on one file system. For "neon" 1.0.0
  // at 1700000000000 the name is ".tmp-neon-1.0.0-1700000000000"; the leading dot keeps it apart
  // from version folders, since a clean segment does not start with one.
  StagingFolder staging(final_dir->parent_path() /
                        (".tmp-" + sanitize_package_segment(*id, "package") + "-" +
                         sanitize_package_segment(*version, "version") + "-" + std::to_string(now_ms(clock))));
  std::error_code ec;
  fs::remove_all(staging.path(), ec);
  if (auto r = io_step(ec); !r) return fail_as(PackageFailure::Storage, r.error());
  if (auto r = extract_overlay_package_zip(*archive, staging.path()); !r)
    return fail_as(PackageFailure::BadArchive, r.error());
  if (auto r = verify_overlay_package_files(staging.path(), *payload); !r)
    return fail_as(PackageFailure::BadArchive, r.error());
  if (auto r = remove_unlisted_package_files(staging.path(), *payload); !r)
    return fail_as(PackageFailure::BadArchive, r.error());
  // The old folder must go first, as a rename onto a folder that is not empty fails.
  fs::remove_all(*final_dir, ec);
  if (auto r = io_step(ec); !r) return fail_as(PackageFailure::Storage, r.error());
  fs::create_directories(final_dir->parent_path(), ec);
  if (auto r = io_step(ec); !r) return fail_as(PackageFailure::Storage, r.error());
  fs::rename(staging.path(), *final_dir, ec);
  if (auto r = io_step(ec); !r) return fail_as(PackageFailure::Storage, r.error());
  // The files now live under the final name, so the destructor has nothing left to clean up.
  staging.release();

  // Uses the final folder, not the staging one, since the path is stored in the record.
  auto record = installed_overlay_package_record(*final_dir, *payload, entry, now_ms(clock));
  if (!record) return fail_as(PackageFailure::BadArchive, record.error());
  if (auto r = kv_set(state, kOverlayPackagesNamespace, installed_overlay_package_row_key(*id, *version), *record); !r)
    return fail_as(PackageFailure::Storage, r.error());
  return record;
}

}  // namespace velmo
