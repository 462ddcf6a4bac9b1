#pragma once
// Test packages: zip archives made in memory, signed payloads with their
// digests, and catalog entries signed with a key made from a fixed seed.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo::testing {

struct ZipItem {
  enum class Kind { File, Directory, Symlink, Encrypted };
  std::string name;
  std::string content;  // the link's text for a symbolic link
  Kind kind = Kind::File;
};

// The bytes of a zip archive holding the items in this order.
std::string make_zip(const std::vector<ZipItem>& items);

// The public key of the fixed test seed, as 64 hexadecimal digits.
std::string test_public_key_hex();
// The detached signature of `message` with the test key, as 128 hexadecimal digits.
std::string test_sign_hex(const std::string& message);

// A catalog entry whose "manifest" holds the payload's compact text signed
// with the test key, and "downloadUrl" the given address.
nlohmann::json signed_entry(const nlohmann::json& payload, const std::string& download_url);

struct TestPackage {
  std::string zip;
  nlohmann::json payload;
  nlohmann::json entry;
};

// A package for the current runtime: the files (path, content) zipped, each
// listed with its digest, the archive's digest under "integrity", signed.
TestPackage make_test_package(const std::string& id, const std::string& version,
                              const std::vector<std::pair<std::string, std::string>>& files,
                              const std::string& download_url);

}  // namespace velmo::testing
