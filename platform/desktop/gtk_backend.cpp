/*
 * Shows the shell's windows as GTK windows that each hold one WebKit view, and turns toolkit
 * events into calls on the App. A window is stored under its label together with the record its
 * signal handlers receive, so a handler finds its window again by label. Pages reach the program
 * by posting a token and a text, which are checked before a command is invoked, and the answer
 * goes back through the App. The window map has no lock and belongs to the thread running the
 * loop, while wake and quit only queue idle callbacks for that loop.
 */
#include "platform/desktop/gtk_backend.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <iostream>

#include "platform/bridge_protocol.h"
#include "platform/page_navigation.h"

namespace velmo::platform {

// What a signal handler needs to know: the backend and the window it serves.
struct GtkBackend::Signal {
  GtkBackend* backend;
  std::string label;
};

namespace {

GtkBackend::Signal* signal_data(void* p) { return static_cast<GtkBackend::Signal*>(p); }

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* s = signal_data(data);
  s->backend->on_close_button(s->label);
  return TRUE;  // the shell decides: it hides or closes the window itself
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // The signal fires for several stages of one load; only the last is passed on, so the App hears
  // of a page once per load.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* s = signal_data(data);
  s->backend->on_loaded(s->label);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
  auto* s = signal_data(data);
  s->backend->on_message(s->label, message);
}

// A page may open no window of its own and no other address in a new one.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* s = signal_data(data);
  return s->backend->decide_policy(s->label, decision, static_cast<int>(type)) ? TRUE : FALSE;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<GtkBackend*>(data)->serve_page(request);
}

gboolean run_queued(gpointer data) {
  auto* app = static_cast<App*>(data);
  app->run_pending();
  // Removing the source makes this a one-shot callback; the next wake() queues a new one.
  return G_SOURCE_REMOVE;
}

gboolean quit_loop(gpointer) {
  // gtk_main_quit() needs a running main loop, so with none running the request does nothing.
  if (gtk_main_level() > 0) gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

bool open_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as unset, so DISPLAY="" without WAYLAND_DISPLAY
  // answers false before the toolkit is touched. After that, gtk_init_check reports a failure to
  // the caller, where gtk_init would end the process.
  if ((!x || !*x) && (!wayland || !*wayland)) return false;
  return gtk_init_check(nullptr, nullptr);
}

std::shared_ptr<GtkBackend> open_desktop_backend(App& app, DesktopOptions options) {
  if (!open_display()) return nullptr;
  return std::make_shared<GtkBackend>(app, options);
}

GtkBackend::GtkBackend(App& app, DesktopOptions options) : app_(app), options_(options), token_(new_bridge_token()) {
  context_ = webkit_web_context_new();
  // The scheme belongs to the context shared by the windows, so its handler is given the backend
  // itself and not a window's Signal. It is registered here, before a view can exist that loads
  // such an address.
  webkit_web_context_register_uri_scheme(context_, kAppPageScheme, on_scheme_request, this, nullptr);
  auto* security = webkit_web_context_get_security_manager(context_);
  // Secure means that WebKit treats the scheme like https in its mixed-content checks;
  // CORS-enabled means that cross-origin requests to it are possible under the CORS rules.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppPageScheme);
}

// The process ends with the toolkit still running: the windows stay, but
// their handlers are disconnected before the records they are given go.
GtkBackend::~GtkBackend() {
  for (const auto& [label, w] : windows_) disconnect(w);
}

// Handlers are found by their data pointer, so one call per object removes whatever was connected
// with this record. The three objects match those create_window connects to; a handler on a fourth
// object would need its own line here, or it would be left holding a freed record.
void GtkBackend::disconnect(const Window& w) {
  auto* data = w.signal.get();
  if (!data) return;
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(w.view), data);
  g_signal_handlers_disconnect_by_data(w.view, data);
  g_signal_handlers_disconnect_by_data(w.window, data);
}

WebKitWebView* GtkBackend::view(const std::string& label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.view;
}

GtkWidget* GtkBackend::window(const std::string& label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.window;
}

void GtkBackend::create_window(const WindowSpec& spec, const std::string& address) {
  // A window made again under a label starts from nothing of the old one.
  if (windows_.count(spec.label)) close(spec.label);
  // The record sits on the heap so that its address stays the same while its owner moves into the
  // map and, in close(), out again. The handlers keep the raw pointer.
  auto record = std::make_unique<Signal>(Signal{this, spec.label});
  auto* signal = record.get();

  // The view keeps its own references to the content manager and the
  // settings; the ones made here go when this function returns.
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  {
    // The script carries the token, runs before the page's own scripts and goes into the top frame
    // only, so an embedded frame is not given the token by it.
    g_autoptr(WebKitUserScript) script =
        webkit_user_script_new(bridge_script(token_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
  }
  // The signal detail must name the same handler that is registered below. Connecting first means
  // that there is a listener by the time the page can post.
  const std::string message_signal = std::string("script-message-received::") + kBridgeHandlerName;
  g_signal_connect(content, message_signal.c_str(), G_CALLBACK(on_script_message), signal);
  webkit_user_content_manager_register_script_message_handler(content, kBridgeHandlerName);

  g_autoptr(WebKitSettings) settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options_.developer_tools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), signal);
  g_signal_connect(view, "create", G_CALLBACK(on_create), signal);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), signal);

  auto* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* w = GTK_WINDOW(win);
  gtk_window_set_title(w, spec.title.c_str());
  gtk_window_set_default_size(w, spec.width, spec.height);
  // One limit is enough to set the hint: a min_width of 400 with a min_height of 0 bounds the
  // width and leaves the height at 0.
  if (spec.min_width > 0 || spec.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = spec.min_width;
    hints.min_height = spec.min_height;
    gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(w, spec.resizable);
  gtk_window_set_decorated(w, spec.decorations);
  gtk_window_set_keep_above(w, spec.always_on_top);
  gtk_window_set_accept_focus(w, spec.focus);
  if (spec.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  // A see-through window needs all of these: a visual with an alpha channel, a window background
  // the toolkit does not paint, and a clear page background. The visual must be chosen before the
  // window is realized. Where the screen offers no such visual, the window keeps its default one.
  if (spec.transparent) {
    if (auto* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(win))) gtk_widget_set_visual(win, visual);
    gtk_widget_set_app_paintable(win, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  g_signal_connect(win, "delete-event", G_CALLBACK(on_delete_event), signal);
  gtk_widget_show(GTK_WIDGET(view));

  // Stored before the load starts, because the handlers look the window up by label and
  // decide_policy compares answers with its home address, which would be empty without this entry.
  windows_[spec.label] = {win, view, std::move(record), address};
  webkit_web_view_load_uri(view, address.c_str());
  if (spec.visible) show(spec.label);
}

// An unknown label is ignored here and in the other window operations, so a caller need not check
// whether the window still exists.
void GtkBackend::show(const std::string& label) {
  if (auto* w = window(label)) gtk_widget_show(w);
}
void GtkBackend::hide(const std::string& label) {
  if (auto* w = window(label)) gtk_widget_hide(w);
}
void GtkBackend::minimize(const std::string& label) {
  if (auto* w = window(label)) gtk_window_iconify(GTK_WINDOW(w));
}
void GtkBackend::unminimize(const std::string& label) {
  if (auto* w = window(label)) gtk_window_deiconify(GTK_WINDOW(w));
}
void GtkBackend::focus(const std::string& label) {
  if (auto* w = window(label)) gtk_window_present(GTK_WINDOW(w));
}

void GtkBackend::close(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  // Forgotten first and disconnected before it is destroyed, so that nothing
  // the toolkit emits while tearing the window down reaches the backend; its
  // signal record goes with `gone`.
  const Window gone = std::move(it->second);
  windows_.erase(it);
  disconnect(gone);
  gtk_widget_destroy(gone.window);
}

// No callback is passed, so neither the script's result nor an error it throws comes back to the
// caller.
void GtkBackend::eval(const std::string& label, const std::string& script) {
  if (auto* v = view(label))
    webkit_web_view_evaluate_javascript(v, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// The new home is in place before the load begins, since both decide_policy and on_message judge
// addresses against it. With the old home still stored, the new page could be refused or its
// commands ignored.
void GtkBackend::navigate(const std::string& label, const std::string& address) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  it->second.home = address;  // the program chose it: the window's own page from now on
  webkit_web_view_load_uri(it->second.view, address.c_str());
}

std::string GtkBackend::home(const std::string& label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? std::string() : it->second.home;
}

// Works in two stages: a navigation is judged by its target and by whether a person caused it, and
// later the answer is judged against the window's home address. False leaves the decision to
// WebKit's default handling; each path that returns true must have called ignore on the decision
// first.
bool GtkBackend::decide_policy(const std::string& label, WebKitPolicyDecision* decision, int type_value) {
  const auto type = static_cast<WebKitPolicyDecisionType>(type_value);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string target = uri ? uri : "";
    const auto verdict = judge_navigation(target, webkit_navigation_action_is_user_gesture(action));
    if (verdict == NavigationVerdict::Allow) return false;  // a new window is then refused by "create"
    webkit_policy_decision_ignore(decision);
    // The view stays on its current page whether or not the outside opening succeeds, as the
    // navigation has already been ignored.
    if (verdict == NavigationVerdict::OpenOutside) (void)app_.open_url(target);
    return true;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  const std::string target = uri ? uri : "";
  // The main document of the top frame must pass the top-frame rule; other answers are held to the
  // child-frame rule.
  const bool top = webkit_response_policy_decision_is_main_frame_main_resource(response);
  if (top ? top_frame_allowed(home(label), target) : child_frame_allowed(home(label), target)) return false;
  std::cerr << "velmo: window \"" << label << "\" refused to show " << target << (top ? "" : " in a frame")
            << std::endl;
  webkit_policy_decision_ignore(decision);
  return true;
}

void GtkBackend::run() { gtk_main(); }

// Calls made before the loop gets round to the callback collapse into one: the first sets the flag
// and queues, and the following ones see it set and return.
void GtkBackend::wake() {
  if (wake_queued_.exchange(true)) return;
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* self = static_cast<GtkBackend*>(data);
        // Cleared before the pending work runs, so a wake() during that work queues another turn.
        // Cleared afterwards, such a wake() would be swallowed and its work could sit until the
        // next one.
        self->wake_queued_.store(false);
        return run_queued(&self->app_);
      },
      this);
}

// Queued and not called directly, because g_idle_add may be used from another thread while
// gtk_main_quit has to run in the loop.
void GtkBackend::quit() { g_idle_add(quit_loop, nullptr); }

void GtkBackend::on_close_button(const std::string& label) { app_.request_close(label); }

void GtkBackend::on_loaded(const std::string& label) {
  if (auto* v = view(label)) {
    const char* uri = webkit_web_view_get_uri(v);
    app_.page_loaded(label, uri ? uri : "");
  }
}

// Expects an array holding the token and then the message text. The checks run from cheap to
// costly: array shape, token, the page's address, and only then parsing.
void GtkBackend::on_message(const std::string& label, WebKitJavascriptResult* message) {
  auto* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_array(value)) return;
  bool from_bridge = false;
  std::string message_text;
  {
    // A missing element comes back as undefined, which fails the string test below and leaves a
    // null text. A short array is therefore dropped like one with a wrong token.
    g_autoptr(JSCValue) token = jsc_value_object_get_property_at_index(value, 0);
    g_autoptr(JSCValue) text = jsc_value_object_get_property_at_index(value, 1);
    g_autofree gchar* token_text = jsc_value_is_string(token) ? jsc_value_to_string(token) : nullptr;
    g_autofree gchar* body = jsc_value_is_string(text) ? jsc_value_to_string(text) : nullptr;
    from_bridge = token_text && !token_.empty() && token_ == token_text;
    if (body) message_text = body;
  }
  // Only the bridge script knows the token: anything else posting to the
  // handler (a frame the script was not put into) is ignored.
  if (!from_bridge) return;

  auto* v = view(label);
  const char* uri = v ? webkit_web_view_get_uri(v) : nullptr;
  // Only the window's own pages reach the commands, whatever the access list grants.
  if (!uri || !is_own_page(home(label), uri)) return;
  auto parsed = parse_bridge_message(message_text);
  if (!parsed) {
    std::cerr << "velmo: a page in window \"" << label << "\" sent a bad bridge message: " << parsed.error()
              << std::endl;
    return;
  }
  CommandCall call;
  call.name = parsed->cmd;
  call.args = std::move(parsed->args);
  call.window_label = label;
  call.page_url = uri ? uri : "";
  // The answer may come after this function has returned, so it is addressed by copied label and
  // id and not by a view pointer. The App is held by plain pointer and must outlive the pending
  // calls.
  call.respond = [app = &app_, label, id = parsed->id](bool ok, const std::string& json_text) {
    app->deliver_answer(label, id, ok, json_text);
  };
  app_.invoke(std::move(call));
}

// Takes the same route as the window manager's button: the toolkit emits delete-event, and
// on_close_button passes the request to the App.
void GtkBackend::press_close_button(const std::string& label) {
  if (auto* w = window(label)) gtk_window_close(GTK_WINDOW(w));
}

bool GtkBackend::click(const std::string& label, int x, int y) {
  auto* v = view(label);
  GdkWindow* surface = v ? gtk_widget_get_window(GTK_WIDGET(v)) : nullptr;
  // False covers both an unknown label and a view that has no GdkWindow yet because it has not
  // been realized.
  if (!surface) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(surface)));
  // The pointer arrives, then the primary button goes down and up, as the
  // toolkit hands a person's click to the page.
  auto send = [&](GdkEventType type) {
    g_autoptr(GdkEvent) event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      // Freeing the event drops a reference to its window, so it must be given one of its own.
      // Without this, each click would take three references away from the view's surface.
      event->motion.window = GDK_WINDOW(g_object_ref(surface));
      event->motion.x = x;
      event->motion.y = y;
      event->motion.time = GDK_CURRENT_TIME;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(surface));
      event->button.x = x;
      event->button.y = y;
      event->button.button = 1;
      event->button.time = GDK_CURRENT_TIME;
      // The state field tells which buttons were held just before the event: none for the press,
      // the primary one for the release.
      event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    }
    gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
  };
  send(GDK_MOTION_NOTIFY);
  send(GDK_BUTTON_PRESS);
  send(GDK_BUTTON_RELEASE);
  return true;
}

std::optional<std::pair<int, int>> GtkBackend::window_size(const std::string& label) const {
  auto* w = window(label);
  if (!w) return std::nullopt;
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(w), &width, &height);
  return std::pair{width, height};
}

// For an unknown label done() runs before this returns; otherwise it runs later, from the main
// loop, when WebKit has the picture ready.
void GtkBackend::snapshot_png(const std::string& label, const std::string& path,
                              std::function<void(Result<void>)> done) {
  auto* v = view(label);
  if (!v) {
    done(std::unexpected("window not found: " + label));
    return;
  }
  struct Pending {
    std::string path;
    std::function<void(Result<void>)> done;
  };
  webkit_web_view_get_snapshot(
      v, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back ownership of the Pending allocated for the request, so it is freed on each
        // way out of the callback.
        std::unique_ptr<Pending> p(static_cast<Pending*>(data));
        g_autoptr(GError) error = nullptr;
        const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error), cairo_surface_destroy);
        if (!surface) {
          p->done(std::unexpected(std::string(error ? error->message : "no picture")));
          return;
        }
        const auto status = cairo_surface_write_to_png(surface.get(), p->path.c_str());
        if (status != CAIRO_STATUS_SUCCESS)
          p->done(std::unexpected(std::string(cairo_status_to_string(status))));
        else
          p->done({});
      },
      new Pending{path, std::move(done)});
}

}  // namespace velmo::platform
