#pragma once
// The splash window that shows the logo while the dashboard loads.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app.h"
#include "store/desktop_error.h"

namespace velmo {

// Where logo pictures may be found beside the program.
struct LogoFolders {
  std::optional<std::filesystem::path> executable_dir;
  std::optional<std::filesystem::path> resource_dir;
};
LogoFolders platform_logo_folders();

// The splash page with `logo_element` in its one placeholder.
std::string splash_page_html(const std::string& logo_element);

// "file://" and the percent-encoded absolute path; nothing for a relative path.
std::optional<std::string> file_url(const std::filesystem::path& path);

// Writes "splashscreen/velmo-logo.png" and "splashscreen/splashscreen.html"
// in the data folder and opens the window "splashscreen" on them, focused.
DResult<void> open_splashscreen(platform::App& app, const std::filesystem::path& data_dir,
                                const LogoFolders& folders = platform_logo_folders());

}  // namespace velmo
