#pragma once
// The application's configuration: a compiled-in record of its identity, the
// package information, where the pages come from, the icons and the windows
// the shell creates before the setup hook runs.
#include <string>
#include <vector>

#include "platform/app.h"

namespace velmo {

inline constexpr const char* kAppIdentifier = "com.velmo.stream-overlay";
inline constexpr const char* kProductName = "VELMO Stream Overlay";
inline constexpr const char* kAppVersion = "0.1.15";

struct PackageInfo {
  std::string name;
  std::string version;
  std::vector<std::string> authors;
  std::string description;
  std::string package_name;
};

struct PageSources {
  std::string release_dir;  // exported pages, relative to the shell's project
  std::string dev_url;      // the pages' development server
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  PackageInfo package;
  PageSources pages;
  std::vector<std::string> bundle_icons;
  std::vector<platform::WindowSpec> windows;  // created in this order
};

const AppConfig& app_config();

// "main" and "dock-control", both hidden and centred.
std::vector<platform::WindowSpec> configured_windows();

}  // namespace velmo
