/*
 * Creates throwaway folders and builds a store in them; a folder or database that cannot be made
 * throws, which ends the test's set-up.
 */
#include "tests/support/test_state.h"

#include <openssl/rand.h>

#include <cstdlib>
#include <stdexcept>

#include "store/data_dir.h"

namespace velmo::testing {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in this buffer, so `path` is set afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

TestStoreParts make_test_store_parts(const std::filesystem::path& dir) {
  if (auto r = create_data_subfolders(dir); !r) throw std::runtime_error(r.error().display());
  auto db = init_db(dir / "velmo.db");
  if (!db) throw std::runtime_error(db.error().display());
  Cipher cipher;
  RAND_bytes(cipher.key.data(), static_cast<int>(cipher.key.size()));
  return {std::move(*db), cipher};
}

std::shared_ptr<StoreState> make_test_store(const std::filesystem::path& dir) {
  auto parts = make_test_store_parts(dir);
  return std::make_shared<StoreState>(std::move(parts.db), dir, parts.cipher);
}

}  // namespace velmo::testing
