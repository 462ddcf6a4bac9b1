#pragma once
// The desktop backend of the application shell: GTK 3 windows showing
// WebKitGTK web views. Embedded pages load through the page scheme
// (velmo://app/…), pages reach the commands through the bridge script and
// its message handler, and the tray is an app indicator.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/app.h"

// The toolkit's opaque types, declared as its own headers declare them so that
// this header does not pull the toolkit into every file that starts the shell.
// NOLINTBEGIN(bugprone-reserved-identifier)
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitJavascriptResult WebKitJavascriptResult;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _AppIndicator AppIndicator;
// NOLINTEND(bugprone-reserved-identifier)

namespace velmo::platform {

struct DesktopOptions {
  bool developer_tools = false;
};

// True when a display can be opened (DISPLAY or WAYLAND_DISPLAY set and the
// toolkit starts on it). Call once, on the thread that will run the loop.
bool open_display();

class GtkBackend;
// The desktop backend when a display can be opened (see open_display);
// nothing otherwise, and the program runs headless.
std::shared_ptr<GtkBackend> open_desktop_backend(App& app, DesktopOptions options);

class GtkBackend final : public WindowBackend {
 public:
  GtkBackend(App& app, DesktopOptions options);
  ~GtkBackend() override;

  void create_window(const WindowSpec& spec, const std::string& address) override;
  void show(const std::string& label) override;
  void hide(const std::string& label) override;
  void minimize(const std::string& label) override;
  void unminimize(const std::string& label) override;
  void focus(const std::string& label) override;
  void close(const std::string& label) override;
  void eval(const std::string& label, const std::string& script) override;
  void navigate(const std::string& label, const std::string& address) override;
  void install_tray(const TraySpec& spec) override;
  void run() override;
  void wake() override;
  void quit() override;

  // What a person does and sees, for the window tests (main thread only):
  // the window manager's close button, a click of the primary button at a
  // point of the page (CSS pixels from its top left corner), the window's size
  // on screen, and a picture of the page written as PNG (done() gets the
  // outcome).
  void press_close_button(const std::string& label);
  bool click(const std::string& label, int x, int y);
  std::optional<std::pair<int, int>> window_size(const std::string& label) const;
  void snapshot_png(const std::string& label, const std::string& path, std::function<void(Result<void>)> done);

  // What a signal handler is given: the backend and the window it serves.
  struct Signal;
  // Called by the toolkit's signal handlers.
  void serve_page(WebKitURISchemeRequest* request);
  void on_message(const std::string& label, WebKitJavascriptResult* message);
  void on_close_button(const std::string& label);
  void on_loaded(const std::string& label);
  void on_tray_item(const std::string& id);
  // A navigation or an answer to show in one of the window's frames: true
  // when it was decided here (refused, or opened in the system's browser).
  // `type` is the toolkit's WebKitPolicyDecisionType.
  bool decide_policy(const std::string& label, WebKitPolicyDecision* decision, int type);

 private:
  // One window: its widgets (the toolkit owns them until the window is
  // destroyed) and the record its signal handlers are given, which lives
  // exactly as long as the handlers are connected.
  struct Window {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    std::unique_ptr<Signal> signal;
    std::string home;  // the address the program gave the window
  };
  // Disconnects every handler the backend connected for `w`.
  static void disconnect(const Window& w);
  std::string home(const std::string& label) const;
  WebKitWebView* view(const std::string& label) const;
  GtkWidget* window(const std::string& label) const;

  App& app_;
  DesktopOptions options_;
  std::string token_;
  WebKitWebContext* context_ = nullptr;
  std::map<std::string, Window> windows_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* tray_menu_ = nullptr;
  std::atomic<bool> wake_queued_{false};
};

}  // namespace velmo::platform
