/*
 * Puts a logo picture and a generated HTML page side by side in a folder under the data directory,
 * then opens a frameless window on the page's file URL. The picture comes from the first candidate
 * path that can be read, or else from bytes built into the program. Both files are rewritten on
 * every call and must be on disk before the window is created, because the page loads the picture
 * by a relative name. A failed folder, file or window goes back to the caller; an unreadable logo
 * candidate or a failed focus does not.
 */
#include "shell/splash.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/paths.h"
#include "shell/splash_logo.h"
#include "store/platform_result.h"

namespace velmo {
namespace fs = std::filesystem;
namespace {

// The relative src resolves against the page's own folder, so the name must stay the one
// open_splashscreen writes the picture under.
constexpr const char* kLogoElement = R"(<img class="logo" src="velmo-logo.png" alt="Velmo" />)";
// Must occur in kTemplate: splash_page_html passes the found position straight to replace, which
// throws std::out_of_range for npos.
constexpr const char* kPlaceholder = "{{LOGO}}";

// The sweep animation moves a stripe 46% as wide as the bar. Its end value of 217% is measured in
// stripe widths, and 0.46 * 2.17 is about 0.998 of the bar, so the stripe ends just at the right
// edge. A new stripe width needs a new end value.
constexpr const char* kTemplate = R"html(<!doctype html>
<html lang="id">
<head>
<meta charset="utf-8" />
<meta name="viewport" content="width=device-width, initial-scale=1" />
<title>VELMO</title>
<style>
  * { box-sizing: border-box; margin: 0; padding: 0; }
  html, body { width: 100%; height: 100%; overflow: hidden; }
  body {
    background: #030408;
    color: #fff;
    font-family: Inter, system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", Arial, sans-serif;
  }
  .frame {
    position: fixed; inset: 0;
    display: flex; align-items: center; justify-content: center;
    background:
      radial-gradient(circle at 18% 12%, rgba(236, 72, 153, 0.28), transparent 55%),
      radial-gradient(circle at 85% 90%, rgba(59, 130, 246, 0.24), transparent 55%),
      linear-gradient(180deg, #0a0b14 0%, #030408 100%);
  }
  .frame::after {
    content: ""; position: absolute; inset: 16px;
    border-radius: 22px; border: 1px solid rgba(255, 255, 255, 0.08);
    pointer-events: none;
  }
  .stack { display: flex; flex-direction: column; align-items: center; gap: 12px; }
  .logo {
    width: 122px; height: 122px; object-fit: contain;
    filter: drop-shadow(0 10px 28px rgba(139, 92, 246, 0.55));
    animation: rise 700ms ease-out both;
  }
  .status {
    font-size: 12px; font-weight: 800; text-transform: uppercase;
    letter-spacing: 0.08em; color: rgba(255, 255, 255, 0.72);
  }
  .bar {
    position: relative; width: 190px; height: 5px; border-radius: 999px;
    background: rgba(255, 255, 255, 0.1); overflow: hidden;
  }
  .bar::before {
    content: ""; position: absolute; top: 0; bottom: 0; left: 0; width: 46%;
    border-radius: 999px;
    background: linear-gradient(90deg, #ec4899, #8b5cf6, #3b82f6);
    animation: sweep 1.15s ease-in-out infinite;
  }
  .product { font-size: 11px; font-weight: 700; color: rgba(255, 255, 255, 0.36); }
  @keyframes rise { from { opacity: 0; transform: translateY(10px); } to { opacity: 1; transform: translateY(0); } }
  @keyframes sweep { from { transform: translateX(-100%); } to { transform: translateX(217%); } }
</style>
</head>
<body>
<div class="frame">
  <section class="stack" aria-label="Loading VELMO">
    {{LOGO}}
    <div class="status">Starting connector services</div>
    <div class="bar"></div>
    <div class="product">VELMO Stream Overlay</div>
  </section>
</div>
</body>
</html>
)html";

// Answers nothing for a missing path, a folder or a file that can't be opened, which lets the
// caller try its next candidate. An empty file gives an empty vector and still counts as found.
std::optional<std::vector<char>> read_whole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

DResult<void> write_file(const fs::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(DesktopError::io(std::error_code(errno, std::generic_category())));
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes the buffer, so an error that only shows up then, such as a full disk, is
  // caught by the check below.
  out.close();
  // A stream can fail without setting errno; EIO then stands in, so the failure never carries code
  // 0, which means success.
  if (!out) return fail(DesktopError::io(std::error_code(errno ? errno : EIO, std::generic_category())));
  return {};
}

}  // namespace

LogoFolders platform_logo_folders() { return {platform::executable_dir(), platform::resource_dir()}; }

// The element goes in as it is, without HTML escaping, so it has to be finished markup.
std::string splash_page_html(const std::string& logo_element) {
  std::string page = kTemplate;
  page.replace(page.find(kPlaceholder), std::string_view(kPlaceholder).size(), logo_element);
  return page;
}

std::optional<std::string> file_url(const fs::path& path) {
  if (!path.is_absolute()) return std::nullopt;
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  // The bytes must be unsigned: a negative char shifted right would index before the start of hex.
  for (unsigned char c : path.string()) {
    // '%', '?' and '#' are left out of the plain set, since unescaped they would start an escape,
    // a query or a fragment.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

DResult<void> open_splashscreen(platform::App& app, const fs::path& data_dir, const LogoFolders& folders) {
  const auto dir = data_dir / "splashscreen";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(DesktopError::io(ec));

  // The order is the priority: beside the executable first, then the resource folder, then its
  // "public" folder.
  std::vector<fs::path> candidates;
  if (folders.executable_dir) candidates.push_back(*folders.executable_dir / "velmo-logo.png");
  if (folders.resource_dir) {
    candidates.push_back(*folders.resource_dir / "velmo-logo.png");
    candidates.push_back(*folders.resource_dir / "public" / "velmo-logo.png");
  }
  std::optional<std::vector<char>> logo;
  // The condition assigns as well as tests, so after the loop logo holds the first readable
  // picture, or nothing when the built-in one is needed.
  for (const auto& c : candidates)
    if ((logo = read_whole(c))) break;
  const auto builtin = builtin_logo_png();
  if (auto r = logo ? write_file(dir / "velmo-logo.png", logo->data(), logo->size())
                    : write_file(dir / "velmo-logo.png", reinterpret_cast<const char*>(builtin.data()), builtin.size());
      !r)
    return r;

  const auto page_path = dir / "splashscreen.html";
  const auto page = splash_page_html(kLogoElement);
  if (auto r = write_file(page_path, page.data(), page.size()); !r) return r;

  // A relative data folder fails only here, after both files have been written.
  auto url = file_url(page_path);
  if (!url) return fail("Invalid splashscreen path: " + page_path.string());

  platform::WindowSpec spec;
  spec.label = "splashscreen";
  spec.url = *url;
  spec.title = "VELMO";
  spec.width = 420;
  spec.height = 260;
  spec.resizable = false;
  spec.decorations = false;
  spec.always_on_top = true;
  spec.transparent = false;
  spec.center = true;
  spec.visible = true;
  spec.focus = true;
  if (auto r = from_platform(app.create_window(spec)); !r) return r;
  (void)app.set_focus("splashscreen");
  return {};
}

}  // namespace velmo
