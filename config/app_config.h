#pragma once
// The application's configuration: identity and the windows the shell
// creates before the setup hook runs.
#include <string>
#include <vector>

#include "shell/platform/app.h"

namespace velmo {

inline constexpr const char* kAppIdentifier = "com.velmo.stream-overlay";
inline constexpr const char* kProductName = "VELMO Stream Overlay";
inline constexpr const char* kAppVersion = "0.1.15";

// "main" and "dock-control", both hidden and centred.
std::vector<platform::WindowSpec> configured_windows();

}  // namespace velmo
