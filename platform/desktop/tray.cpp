// The tray: an app indicator with the shell's text menu. Indicators are shown
// by a status notifier host on the session bus; without one the program goes
// on without a tray and says so once.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <iostream>

#include "platform/desktop/gtk_backend.h"

namespace velmo::platform {
namespace {

bool status_notifier_host_running() {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  return owned;
}

struct ItemData {
  GtkBackend* backend;
  std::string id;
};

}  // namespace

void GtkBackend::install_tray(const TraySpec& spec) {
  if (indicator_) return;
  if (!status_notifier_host_running()) {
    std::cerr << "velmo: no tray: no status notifier host is running on the session bus" << std::endl;
    return;
  }
  indicator_ =
      app_indicator_new("velmo-stream-overlay", "applications-multimedia", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_title(indicator_, spec.tooltip.c_str());
  tray_menu_ = gtk_menu_new();
  GtkWidget* first = nullptr;
  for (const auto& item : spec.menu) {
    if (item.id.empty()) {
      gtk_menu_shell_append(GTK_MENU_SHELL(tray_menu_), gtk_separator_menu_item_new());
      continue;
    }
    auto* widget = gtk_menu_item_new_with_label(item.text.c_str());
    if (!first) first = widget;
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* d = static_cast<ItemData*>(data);
          d->backend->on_tray_item(d->id);
        }),
        new ItemData{this, item.id}, [](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); },
        GConnectFlags{});
    gtk_menu_shell_append(GTK_MENU_SHELL(tray_menu_), widget);
  }
  gtk_widget_show_all(tray_menu_);
  app_indicator_set_menu(indicator_, GTK_MENU(tray_menu_));
  // Indicators open their menu on a left click; the middle click stands for
  // the icon's own click and activates the first item.
  if (first) app_indicator_set_secondary_activate_target(indicator_, first);
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
}

void GtkBackend::on_tray_item(const std::string& id) { app_.tray_menu_click(id); }

}  // namespace velmo::platform
