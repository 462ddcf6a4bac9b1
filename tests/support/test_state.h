#pragma once
// Test support: a temporary data folder and the store's state record over a
// fresh database in it, as the setup hook would build it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "store/store_state.h"

namespace velmo::testing {

// A folder under the system's temp folder, removed when the object dies.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// The data subfolders, a fresh "velmo.db" and a random key in `dir`.
struct TestStoreParts {
  Db db;
  Cipher cipher;
};
TestStoreParts make_test_store_parts(const std::filesystem::path& dir);

// A StoreState with a fresh "velmo.db" and a random key in `dir`.
std::shared_ptr<StoreState> make_test_store(const std::filesystem::path& dir);

// The whole file's bytes; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace velmo::testing
