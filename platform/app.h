#pragma once
// The application shell as the rest of the program sees it: windows by label,
// a tray, events to every window, one registered state object, the command
// channel, a URL opener and the async run time. Without a windowing backend
// the App is headless: it keeps its record of every window and hands what it
// did to its HeadlessJournal, so tests (and a machine without a display) run
// the same code.
#include <any>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include <boost/asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/headless_journal.h"

namespace velmo::platform {

using Json = nlohmann::json;
template <class T>
using Result = std::expected<T, std::string>;

// Where the shell serves its own embedded pages: a window whose page is
// "tiktok.html" shows "velmo://app/tiktok.html".
inline constexpr const char* kAppPageScheme = "velmo";
inline constexpr const char* kAppPageHost = "app";
inline constexpr const char* kAppPageOrigin = "velmo://app";

// The address a window shows for `page`: absolute URLs unchanged, embedded
// page paths under kAppPageOrigin.
std::string page_address(const std::string& page);

struct WindowSpec {
  std::string label;
  std::string url;  // embedded page path ("tiktok.html") or an absolute URL
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool transparent = false;
  bool center = true;
  bool visible = false;
  bool focus = true;
};

struct WindowInfo {
  WindowSpec spec;
  std::string url;  // current address
  bool visible = false;
  bool minimized = false;
  bool focused = false;
  bool closed = false;
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Resized, Other };

struct WindowEvent {
  std::string label;
  WindowEventKind kind = WindowEventKind::Other;
  bool close_prevented = false;  // set by the hook to cancel a close request
};

struct TrayItem {
  std::string id;  // empty for a separator
  std::string text;
};

struct TraySpec {
  std::vector<TrayItem> menu;
  std::string tooltip;
  bool menu_on_left_click = true;
  bool has_icon = false;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };
enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

// A page's command: name, one JSON object of arguments, who called (window
// label and the calling page's address), and the one-shot responder: ok and
// the success body as JSON text, or not ok and the failure value as JSON text
// (a JSON string with the failure's text).
struct CommandCall {
  std::string name;
  Json args = Json::object();
  std::string window_label;
  std::string page_url;
  std::function<void(bool ok, std::string json_text)> respond;
};

// The bytes of one embedded page and its content type.
struct PageBody {
  std::string content_type;
  std::string bytes;
};
// Answers a page path below kAppPageOrigin ("tiktok.html", "overlay/chat")
// with the page to show, or nothing when no page answers it.
using PageSource = std::function<std::optional<PageBody>(std::string_view path)>;

class App;

// A windowing system behind the App (the desktop backend). The App keeps its
// own record of every window, as the headless backend does, and hands each
// operation to the backend on the main thread, in the order they were made.
class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual void create_window(const WindowSpec& spec, const std::string& address) = 0;
  virtual void show(const std::string& label) = 0;
  virtual void hide(const std::string& label) = 0;
  virtual void minimize(const std::string& label) = 0;
  virtual void unminimize(const std::string& label) = 0;
  virtual void focus(const std::string& label) = 0;
  virtual void close(const std::string& label) = 0;
  virtual void eval(const std::string& label, const std::string& script) = 0;
  virtual void navigate(const std::string& label, const std::string& address) = 0;
  virtual void install_tray(const TraySpec& spec) = 0;
  // Runs the event loop on the calling thread until quit().
  virtual void run() = 0;
  // Both are called from any thread: have the loop run App::run_pending()
  // soon, and end run().
  virtual void wake() = 0;
  virtual void quit() = 0;
};

class App {
 public:
  explicit App(Clock& clock = system_clock(), std::size_t runtime_threads = 4);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Clock& clock() { return clock_; }

  // ---- registered state (one object per type) ----
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::lock_guard lk(state_m_);
    states_[typeid(T)] = std::shared_ptr<void>(std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    std::lock_guard lk(state_m_);
    auto it = states_.find(typeid(T));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  // The registered T; one made by its default constructor is registered
  // first when there is none.
  template <class T>
  std::shared_ptr<T> state_or_default() {
    std::lock_guard lk(state_m_);
    auto& slot = states_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return std::static_pointer_cast<T>(slot);
  }

  // ---- windows ----
  Result<void> create_window(const WindowSpec& spec);
  bool has_window(const std::string& label) const;
  std::optional<WindowInfo> window(const std::string& label) const;
  Result<void> show(const std::string& label);
  Result<void> hide(const std::string& label);
  Result<void> unminimize(const std::string& label);
  Result<void> minimize(const std::string& label);
  Result<void> set_focus(const std::string& label);
  Result<void> close(const std::string& label);
  Result<bool> is_visible(const std::string& label) const;
  Result<void> eval(const std::string& label, const std::string& script);
  Result<std::string> url(const std::string& label) const;
  Result<void> navigate(const std::string& label, const std::string& url);

  // A close request from the user (the window's close button). Runs the
  // window-event hook; closes the window unless the hook prevented it.
  void request_close(const std::string& label);

  // ---- events to the pages ----
  Result<void> emit_all(const std::string& event, const Json& payload);

  // ---- tray ----
  Result<void> install_tray(TraySpec spec, std::function<void(const std::string& id)> on_menu,
                            std::function<void(const TrayEvent&)> on_icon);
  std::optional<TraySpec> tray() const;
  void tray_menu_click(const std::string& id);
  void tray_icon_event(const TrayEvent& e);

  // ---- hooks ----
  void set_window_event_hook(std::function<void(App&, WindowEvent&)> hook);
  // The one command handler: true when it handled the name.
  void set_command_handler(std::function<bool(App&, CommandCall)> handler);
  // The access list: may this window, showing this page, call this command?
  void set_access_check(
      std::function<bool(const std::string& label, const std::string& page_url, const std::string& command)> check);

  // A page calls a command. Checked against the access list on the calling
  // thread, then handed to the handler on the main thread.
  void invoke(CommandCall call);

  // ---- the windowing backend and the pages it shows ----
  // Set once, before any window is created; without one the App is the
  // headless backend.
  void set_backend(std::shared_ptr<WindowBackend> backend);
  bool has_backend() const;
  void set_page_source(PageSource source);
  std::optional<PageBody> page(std::string_view path) const;
  // The backend reports a window's new address once its page has loaded.
  void page_loaded(const std::string& label, const std::string& address);
  // The backend delivers a command's answer to the page that asked.
  void deliver_answer(const std::string& label, std::int64_t id, bool ok, const std::string& json_text);

  // ---- URL opener ----
  void set_url_opener(std::function<Result<void>(const std::string&)> opener);
  Result<void> open_url(const std::string& url);

  // ---- main thread and run time ----
  // Runs `f` on the main thread's event loop.
  void post_main(std::function<void()> f);
  // Runs the event loop on the calling thread until exit(); returns the code.
  int run();
  void exit(int code);
  bool exited() const;
  // Runs what is queued for the main thread on the calling thread (tests).
  void run_pending();
  boost::asio::thread_pool& runtime() { return runtime_; }

  // ---- what the headless backend keeps of the work ----
  HeadlessJournal& journal() { return journal_; }
  const HeadlessJournal& journal() const { return journal_; }

 private:
  Result<void> op(const std::string& name, const std::string& label, const std::string& detail,
                  const std::function<void(WindowInfo&)>& apply);
  // Hands `f` to the backend on the main thread (nothing when headless).
  void to_backend(std::function<void(WindowBackend&)> f);
  std::shared_ptr<WindowBackend> current_backend() const;
  // The bridge's own commands (events between pages); true when handled.
  bool run_bridge_command(const CommandCall& call);
  // Queues `f` for the main thread without waking the backend (safe under m_);
  // wake_backend() afterwards, outside m_.
  void queue_main(std::function<void()> f);
  void wake_backend();

  Clock& clock_;
  mutable std::mutex state_m_;
  std::map<std::type_index, std::shared_ptr<void>> states_;

  mutable std::mutex m_;
  std::map<std::string, WindowInfo> windows_;
  std::optional<TraySpec> tray_;
  std::function<void(const std::string&)> on_tray_menu_;
  std::function<void(const TrayEvent&)> on_tray_icon_;
  std::function<void(App&, WindowEvent&)> window_hook_;
  std::function<bool(App&, CommandCall)> command_handler_;
  std::function<bool(const std::string&, const std::string&, const std::string&)> access_check_;
  std::function<Result<void>(const std::string&)> url_opener_;
  mutable std::mutex backend_m_;
  std::shared_ptr<WindowBackend> backend_;
  PageSource page_source_;

  std::mutex loop_m_;
  std::condition_variable loop_cv_;
  std::deque<std::function<void()>> loop_queue_;
  std::optional<int> exit_code_;

  // Recorded under m_, so that its order is the order of the window changes.
  mutable HeadlessJournal journal_;

  boost::asio::thread_pool runtime_;
};

}  // namespace velmo::platform
