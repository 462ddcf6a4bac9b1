#pragma once
// The logo the splash window shows when no logo file is found beside the
// program.
#include <span>

namespace velmo {

std::span<const unsigned char> builtin_logo_png();

}  // namespace velmo
