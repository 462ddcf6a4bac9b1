#pragma once
// Test support: a temporary data folder and a DesktopState over a fresh
// database in it, as the setup hook would build it.
#include <filesystem>
#include <memory>
#include <string>

#include "store/desktop_state.h"

namespace velmo::testing {

// A folder under the system's temp folder, removed when the object dies.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

// A DesktopState with a fresh "velmo.db" and a random key in `dir`.
std::shared_ptr<DesktopState> make_test_state(const std::filesystem::path& dir);

}  // namespace velmo::testing
