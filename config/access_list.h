#pragma once
// The command access list: which windows, showing pages from which origins,
// may call which commands. Fixed at build time and resolved once into a
// table from command name to its (origin, window) grants.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_dock/dock_window.h"

namespace velmo {

// The application's own commands.
inline constexpr std::array<std::string_view, 29> kOwnCommands = {
    "get_app_state",
    "save_app_state",
    "get_preference",
    "set_preference",
    "delete_preference",
    "get_settings_status",
    "notify_dashboard_ready",
    "notify_dashboard_heartbeat",
    "open_external_url",
    "connect_tiktok",
    "disconnect_tiktok",
    "get_tiktok_status",
    "get_tiktok_messages",
    "get_tiktok_joins",
    "push_tiktok_test_event",
    "clear_tiktok_messages",
    "highlight_tiktok_message",
    "record_live_event",
    "get_live_stats",
    "simulate_tiktok_hotkey",
    "upload_asset",
    "get_theme_catalog",
    "get_local_domain_status",
    "play_notif_sound",
    "open_dock_control",
    "check_app_update",
    "sync_remote_config",
    "sync_overlay_packages",
    "get_overlay_package_catalog",
};

// The shell's own commands that the pages' bridge uses: events and resources.
inline constexpr std::array<std::string_view, 5> kShellCommands = {
    "event.listen", "event.unlisten", "event.emit", "event.emit_to", "resources.close",
};

// The windows that may call anything. The splash window is granted nothing:
// its page has no scripts.
inline constexpr std::array<std::string_view, 2> kGrantedWindows = {"main", kDockWindowLabel};

// The pages' development server, granted in a development build only.
inline constexpr const char* kDevServerOrigin = "http://localhost:3000";

// A granted origin: scheme, host and port must be equal; the path must match
// (empty means any path, a trailing "*" a prefix); any query and fragment.
struct OriginPattern {
  std::string scheme;
  std::string host;
  std::optional<std::uint16_t> port;  // the effective port (scheme default filled in)
  std::string path;
  std::string text;  // as written
};

struct AccessGrant {
  std::size_t origin = 0;  // index into AccessList::origins
  std::string window;
};

struct AccessList {
  std::vector<OriginPattern> origins;
  std::map<std::string, std::vector<AccessGrant>, std::less<>> commands;
};

// The origin patterns as written: the shell's own pages, the pages'
// development server (in a development build only), and the local overlay
// server by address, by "localhost" and under its local host name.
std::vector<std::string> granted_origins(std::string_view overlay_host);

// Resolves the grant into the table.
AccessList build_access_list(std::string_view overlay_host);

// The table for this build's overlay host name, built on first use.
const AccessList& access_list();

// May the window `label`, showing the page at `page_url`, call `command`?
bool access_allows(const AccessList& list, std::string_view label, std::string_view page_url, std::string_view command);

}  // namespace velmo
