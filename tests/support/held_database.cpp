/*
 * Takes the write lock with BEGIN IMMEDIATE on a second connection and shortens the store's busy
 * wait; destruction releases the lock and sets the wait to 5000 ms.
 */
#include "tests/support/held_database.h"

#include <stdexcept>

namespace velmo::testing {

HeldDatabase::HeldDatabase(StoreState& store, const std::filesystem::path& db_file) : store_(store) {
  if (sqlite3_open(db_file.c_str(), &other_) != SQLITE_OK ||
      sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // SQLite wants a handle closed even when opening it failed.
    sqlite3_close(other_);
    throw std::runtime_error("cannot hold the database");
  }
  auto db = store_.db.lock(kDbLockFailed);
  if (db) sqlite3_busy_timeout((*db)->get(), 5);
}

HeldDatabase::~HeldDatabase() {
  sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other_);
  auto db = store_.db.lock(kDbLockFailed);
  if (db) sqlite3_busy_timeout((*db)->get(), 5000);
}

}  // namespace velmo::testing
