/*
 * Combines the fresh test database and key with default platform states into one shared desktop
 * state for a test.
 */
#include "tests/support/test_desktop_state.h"

namespace velmo::testing {

std::shared_ptr<DesktopState> make_test_state(const std::filesystem::path& dir) {
  auto parts = make_test_store_parts(dir);
  return std::make_shared<DesktopState>(std::move(parts.db), dir, parts.cipher, TikTokNativeState{},
                                        YouTubeNativeState{});
}

}  // namespace velmo::testing
