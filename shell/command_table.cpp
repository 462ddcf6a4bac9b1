// The command table: every command a page may call, its arguments by key and
// kind, where it runs, and its body. Wiring a body is a change of its line.
#include "game_dock/app_state.h"
#include "game_dock/dock_window.h"
#include "live/feed_clear_highlight.h"
#include "live/feed_queries.h"
#include "live/live_stats.h"
#include "live/tiktok_connection.h"
#include "live/tiktok_hotkey.h"
#include "live/tiktok_test_events.h"
#include "overlay_server/asset_upload.h"
#include "overlay_server/notif_sound.h"
#include "overlay_server/server_status.h"
#include "overlay_server/theme_catalog.h"
#include "packages/installed_catalog.h"
#include "packages/package_sync.h"
#include "packages/release_check.h"
#include "packages/remote_config.h"
#include "platform/build_settings.h"
#include "platform/paths.h"
#include "shell/cloud_settings.h"
#include "shell/dashboard_liveness.h"
#include "shell/dispatcher.h"
#include "shell/external_url.h"
#include "shell/settings_status.h"
#include "store/platform_result.h"
#include "store/preferences.h"

namespace velmo::commands {
namespace {

// Answers null because the report has no result; notify_dashboard_ready() returns quietly when the
// state is not registered, so the page sees no error then either.
Outcome ready(App& app) {
  notify_dashboard_ready(app);
  return Answer(nullptr);
}

// Refreshes only the heartbeat time and leaves the ready flag alone, so it does not end the
// start-up wait.
Outcome heartbeat(App& app) {
  notify_dashboard_heartbeat(app);
  return Answer(nullptr);
}

// The dock window; a failed build leaves its text beside the executable or
// in the data folder.
Outcome open_dock(App& app) {
  DockErrorLogFolders folders{platform::executable_dir(), std::nullopt};
  // The store is optional here: without it data_dir stays empty and opening the dock is still
  // tried.
  if (auto store = app.state<StoreState>()) folders.data_dir = store->data_dir;
  return answer(open_dock_control(app, folders));
}

// The platform's own result passes through from_platform() before answer() takes it, a step the
// other bodies do without.
Outcome open_url(App& app, const std::string& url) { return answer(from_platform(open_external_url(app, url))); }

// Lists the commands and then files them by name. The argument kinds after a body stand in the
// order of its parameters after App, and each kind's type must fit its parameter: Text gives a
// std::string, OptText an optional one, Value a Json. Two kinds of the same type, such as the
// namespace and key of get_preference, would still compile when swapped, so check their order by
// eye.
CommandTable build() {
  // The bodies that connect, play a sound or fetch from the cloud are entered with task_command,
  // the others with sync_command. Keep to that split when adding a command that may wait on the
  // network.
  std::vector<Command> list = {
      // App state, preferences and settings status.
      sync_command(
          "get_app_state",
          [](App& app, std::optional<std::string> sid) {
            // The inner lambda borrows the body's arguments by reference, here and in the entries
            // below, so it must have run before the body returns; work that outlives the body
            // would need copies.
            return on_state(app, [&](auto& s) { return get_app_state(s, sid); });
          },
          OptText{"sessionId"}),
      sync_command(
          "save_app_state",
          [](App& app, std::optional<std::string> sid, Json doc) {
            // Value lets a null document through to save_app_state() but refuses a call without
            // stateValue, so a forgotten argument is not taken for an empty state.
            return on_state(app, [&](auto& s) { return save_app_state(s, sid, doc); });
          },
          OptText{"sessionId"}, Value{"stateValue"}),
      sync_command(
          "get_preference",
          [](App& app, std::string ns, std::string key) {
            return on_state(app, [&](auto& s) { return get_preference(s, ns, key); });
          },
          Text{"namespace"}, Text{"key"}),
      sync_command(
          "set_preference",
          [](App& app, std::string ns, std::string key, Json value) {
            // A null value is passed on as null and not turned into a deletion here;
            // delete_preference is a command of its own.
            return on_state(app, [&](auto& s) { return set_preference(s, ns, key, value); });
          },
          Text{"namespace"}, Text{"key"}, Value{"value"}),
      sync_command(
          "delete_preference",
          [](App& app, std::string ns, std::string key) {
            return on_state(app, [&](auto& s) { return delete_preference(s, ns, key); });
          },
          Text{"namespace"}, Text{"key"}),
      sync_command(
          "get_settings_status",
          [](App& app, std::optional<std::string> sid) {
            return on_state(app, [&](auto& s) { return get_settings_status(s, sid); });
          },
          OptText{"sessionId"}),
      // Dashboard liveness and links.
      sync_command("notify_dashboard_ready", ready),
      sync_command("notify_dashboard_heartbeat", heartbeat),
      sync_command("open_external_url", open_url, Text{"url"}),
      // Live session and feed.
      task_command(
          "connect_tiktok", [](App& app, const std::string& u) { return answer(connect_tiktok(app, u)); },
          Text{"username"}),
      sync_command("disconnect_tiktok", [](App& app) { return answer(disconnect_tiktok(app)); }),
      sync_command("get_tiktok_status", [](App& app) { return answer(get_tiktok_status(app)); }),
      sync_command(
          "get_tiktok_messages",
          [](App& app, auto since, auto events, auto event_type, auto limit, auto offset) {
            // The fields are filled by position. since, limit and offset are all optional
            // integers, so two of them swapped would still compile. Only the kind has been checked
            // by now: a negative limit arrives here as given.
            return answer(get_tiktok_messages(app, FeedQuery{since, events, event_type, limit, offset}));
          },
          OptInteger{"since"}, OptTextList{"events"}, OptText{"eventType"}, OptInteger{"limit"}, OptInteger{"offset"}),
      sync_command(
          "get_tiktok_joins", [](App& app, auto since) { return answer(get_tiktok_joins(app, since)); },
          OptInteger{"since"}),
      sync_command("clear_tiktok_messages", [](App& app) { return answer(clear_tiktok_messages(app)); }),
      sync_command(
          "push_tiktok_test_event",
          [](App& app, std::string target, auto options) {
            // Options sent as null arrive as absent, the same as when the key is left out.
            return answer(push_tiktok_test_event(app, target, options));
          },
          Text{"target"}, OptValue{"options"}),
      // Callers send the entry along as `message`; only the buffered entry is copied.
      sync_command(
          "highlight_tiktok_message",
          [](App& app, std::int64_t seq, auto) { return answer(highlight_tiktok_message(app, seq)); }, Integer{"seq"},
          OptValue{"message"}),
      sync_command(
          "simulate_tiktok_hotkey", [](App&, const std::string& k) { return answer(simulate_tiktok_hotkey(k)); },
          Text{"hotkey"}),
      sync_command(
          "record_live_event",
          [](App& app, Json e) { return on_state(app, [&](auto& s) { return record_live_event(s, e, app.clock()); }); },
          Value{"event"}),
      sync_command(
          "get_live_stats",
          [](App& app, std::optional<std::string> id) {
            return on_state(app, [&](auto& s) { return get_live_stats(s, id); });
          },
          OptText{"liveSessionId"}),
      // Local overlay server.
      sync_command(
          "upload_asset",
          [](App& app, UploadAssetInput input) {
            // UploadInput has checked only that the members are texts; bytes_base64 is handed on
            // still encoded, so its decoding is up to upload_asset().
            return on_state(app, [&](auto& s) { return upload_asset(s, input, app.clock()); });
          },
          UploadInput{"input"}),
      sync_command("get_theme_catalog",
                   [](App& app) { return on_state(app, [](auto& s) { return get_theme_catalog(s); }); }),
      sync_command("get_local_domain_status", [](App& app) -> Outcome { return Answer(get_local_domain_status(app)); }),
      task_command(
          "play_notif_sound",
          [](App& app, std::string src, double volume) {
            // Kept in a local for the whole call, because play_notif_sound() receives the object
            // behind it by reference.
            const auto children = app.state_or_default<platform::ChildWatch>();
            return on_state(
                app, [&](auto& s) { return play_notif_sound(s, *children, src, volume, registered_fetch_reach(app)); });
          },
          Text{"src"}, Number{"volume"}),
      // Dock.
      sync_command("open_dock_control", open_dock),
      // Cloud.
      task_command(
          "check_app_update",
          [](App& app, auto version, auto platform, auto arch) {
            return on_state(app, [&](auto& s) {
              // The program's own values and the page's three optional ones are passed apart, so
              // check_app_update() can tell a given value from one left out.
              return check_app_update(s, release_check_defaults(), version, platform, arch, app.clock());
            });
          },
          OptText{"currentVersion"}, OptText{"platform"}, OptText{"arch"}),
      task_command(
          "sync_remote_config",
          [](App& app, std::optional<bool> force) {
            return on_state(app, [&](auto& s) {
              // The address is read at each call and not when the table is built, so a change to
              // the build settings counts from the next sync on.
              return sync_remote_config(s, build_settings().remote_config_url, force, app.clock());
            });
          },
          OptBool{"force"}),
      task_command(
          "sync_overlay_packages",
          [](App& app, std::optional<bool> force) { return answer(sync_overlay_packages(app, force)); },
          OptBool{"force"}),
      sync_command("get_overlay_package_catalog",
                   [](App& app) { return on_state(app, [](auto& s) { return get_overlay_package_catalog(s); }); }),
  };
  CommandTable table;
  for (auto& c : list) {
    // The key is copied out first, so that it does not depend on a Command that is being moved
    // from in the same call.
    auto name = c.name;
    // On a map, emplace() keeps the entry that is already there, so a second command under the
    // same name would be dropped without a word. Each name must stand in the list once.
    table.commands.emplace(std::move(name), std::move(c));
  }
  return table;
}

}  // namespace

// The table is built on the first call, and C++ guarantees that this happens once even when
// several threads arrive together. Later calls share the same constant table, so the reference may
// be kept while the program runs.
const CommandTable& command_table() {
  static const CommandTable table = build();
  return table;
}

}  // namespace velmo::commands
