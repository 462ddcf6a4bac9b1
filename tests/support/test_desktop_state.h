#pragma once
// Test support: the application's whole shared state over a fresh database,
// as the setup hook builds it.
#include <filesystem>
#include <memory>

#include "shell/desktop_state.h"
#include "tests/support/test_state.h"

namespace velmo::testing {

// A DesktopState with a fresh "velmo.db" and a random key in `dir`; register
// it with register_desktop_state() where an App should find it.
std::shared_ptr<DesktopState> make_test_state(const std::filesystem::path& dir);

}  // namespace velmo::testing
