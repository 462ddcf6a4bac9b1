#pragma once
// The store's state record: the one database connection, the data folder and
// the cipher of the local key. Every store operation takes it; the shell
// builds it once at start-up as part of the application's shared state and
// registers it, so the layers above reach it with app.state<StoreState>().
// The data folder and the cipher are read-only after construction.
#include <filesystem>
#include <utility>

#include "store/db.h"
#include "store/guarded.h"
#include "store/sealed_payload.h"

namespace velmo {

// Answered when the database lock was left broken.
inline constexpr const char* kDbLockFailed = "Database lock failed.";

struct StoreState {
  Guarded<Db> db;
  std::filesystem::path data_dir;
  Cipher cipher;

  StoreState(Db connection, std::filesystem::path dir, Cipher c)
      : db(std::move(connection)), data_dir(std::move(dir)), cipher(c) {}
};

}  // namespace velmo
