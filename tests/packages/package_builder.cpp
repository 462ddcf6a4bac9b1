/*
 * Builds zip archives in memory and signs package payloads with a key pair derived from a fixed
 * seed, so packages verify against one known public key. make_test_package zips the files, puts
 * the archive's digest into the payload and passes that to signed_entry, which signs the payload's
 * text. The order is forced: the digest needs the finished archive, and the signature needs the
 * finished payload. A failure in the key setup or in a checked zip step throws.
 */
#include "tests/packages/package_builder.h"

#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

#include <array>
#include <stdexcept>

#include "store/sha256.h"

namespace velmo::testing {
namespace {

using nlohmann::json;

struct KeyPair {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
};

// Built on first use and then shared. sodium_init returns 1 when the library was already
// initialised, so only a negative result is an error.
const KeyPair& test_keys() {
  static const KeyPair keys = [] {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    KeyPair k;
    std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
    // Gives 1, 8, 15 and so on; the last of the 32 values is 7 * 31 + 1 = 218, which still fits a
    // byte.
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<unsigned char>(7 * i + 1);
    crypto_sign_seed_keypair(k.pk.data(), k.sk.data(), seed.data());
    return k;
  }();
  return keys;
}

// Writes the high half of each byte first, so 0x2f becomes "2f"; the digits are lowercase.
std::string hex(const unsigned char* data, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

// Turns a failed libzip step into an exception that names the step, such as "zip: open".
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("zip: ") + what);
}

}  // namespace

std::string make_zip(const std::vector<ZipItem>& items) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  check(target != nullptr, "source");
  // Closing the archive gives up its reference to the source. This extra one keeps the buffer
  // alive so the bytes can be read afterwards.
  zip_source_keep(target);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  check(archive != nullptr, "open");
  for (const auto& item : items) {
    if (item.kind == ZipItem::Kind::Directory) {
      check(zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_RAW) >= 0, "dir");
      continue;
    }
    // The final 0 leaves ownership with the caller. libzip reads the content only at zip_close, so
    // the items must live until then.
    zip_source_t* data = zip_source_buffer(archive, item.content.data(), item.content.size(), 0);
    check(data != nullptr, "data");
    // With the overwrite flag a repeated name replaces the earlier entry, so the archive never
    // holds two files of the same name.
    const zip_int64_t index = zip_file_add(archive, item.name.c_str(), data, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    check(index >= 0, "add");
    if (item.kind == ZipItem::Kind::Symlink) {
      // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the shift
      // below.
      const zip_uint32_t mode = S_IFLNK | 0777;
      check(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             mode << 16) == 0,
            "link");
    }
    if (item.kind == ZipItem::Kind::Encrypted) {
      check(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret") == 0,
            "encrypt");
    }
  }
  // The entries are compressed and written here; until then the target holds no archive.
  check(zip_close(archive) == 0, "close");
  check(zip_source_open(target) == 0, "reopen");
  std::string out;
  char buf[4096];
  for (zip_int64_t n; (n = zip_source_read(target, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  zip_source_close(target);
  // Drops the reference kept above.
  zip_source_free(target);
  return out;
}

std::string test_public_key_hex() { return hex(test_keys().pk.data(), test_keys().pk.size()); }

std::string test_sign_hex(const std::string& message) {
  // Ed25519 signatures have a fixed length of 64 bytes, so the length output is not asked for.
  std::array<unsigned char, crypto_sign_BYTES> sig{};
  crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       test_keys().sk.data());
  return hex(sig.data(), sig.size());
}

json signed_entry(const json& payload, const std::string& download_url) {
  // Dumped once and used for both signing and storing, so the signature covers exactly the bytes a
  // reader finds in "signed".
  const std::string text = payload.dump();
  return json{{"downloadUrl", download_url},
              {"manifest", {{"signed", text}, {"signature", test_sign_hex(text)}, {"signatureAlg", "ed25519"}}}};
}

TestPackage make_test_package(const std::string& id, const std::string& version,
                              const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& download_url) {
  std::vector<ZipItem> items;
  json listed = json::array();
  for (const auto& [path, content] : files) {
    // The kind is left at its default, so each item is a plain file.
    items.push_back({path, content});
    listed.push_back({{"path", path}, {"sha256", sha256_hex(content)}});
  }
  TestPackage p;
  p.zip = make_zip(items);
  p.payload = json{{"v", 1},
                   {"packageId", id},
                   {"version", version},
                   {"runtime", {{"apiVersion", "overlay-runtime-v1"}}},
                   {"integrity", {{"zipSha256", sha256_hex(p.zip)}}},
                   {"files", listed}};
  p.entry = signed_entry(p.payload, download_url);
  return p;
}

}  // namespace velmo::testing
