#pragma once
// Another writer that holds a database's write lock for as long as it lives,
// and a short busy time-out for the state's own connection, so that a store
// fails as it does when the database stays busy past the time-out.
#include <sqlite3.h>

#include <filesystem>

#include "store/store_state.h"

namespace velmo::testing {

class HeldDatabase {
 public:
  // Opens `db_file` and takes its write lock; the state's connection then
  // waits at most a few milliseconds for it.
  HeldDatabase(StoreState& store, const std::filesystem::path& db_file);
  ~HeldDatabase();
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

 private:
  StoreState& store_;
  sqlite3* other_ = nullptr;
};

}  // namespace velmo::testing
