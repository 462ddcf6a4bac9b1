/*
 * Keeps the shell's own record of windows, tray and hooks, and passes changes on to an optional
 * window backend. A window call checks and updates the record under m_ and journals it; the
 * backend call is then queued for the main loop, so the record can run ahead of the screen. Page
 * commands pass the access check on the caller's thread and then run from the same queue. Locks
 * nest one way: backend_m_ or loop_m_ may be taken while m_ is held, not the reverse. Hooks and
 * the journal's observer are called with m_ released.
 */
#include "platform/app.h"

#include "platform/bridge_protocol.h"

namespace velmo::platform {

// An address with a scheme passes unchanged. Otherwise leading slashes are dropped before the
// origin is joined, so "index.html" and "//index.html" give the same address.
std::string page_address(const std::string& page) {
  if (page.find("://") != std::string::npos) return page;
  std::string path = page;
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  return std::string(kAppPageOrigin) + "/" + path;
}

App::App(Clock& clock, std::size_t runtime_threads) : clock_(clock), runtime_(runtime_threads) {}

App::~App() {
  runtime_.stop();
  runtime_.join();
  // The state records go while the rest of the App still exists: a record
  // that owns a thread stops and joins it, and the thread may still call the
  // App on its way out.
  std::map<std::type_index, std::shared_ptr<void>> states;
  {
    // The records are swapped out under the lock but destroyed after it is released. A thread
    // being joined by a record could otherwise wait for state_m_ while this destructor waits for
    // the thread.
    std::lock_guard lk(state_m_);
    states.swap(states_);
  }
  states.clear();
}

// The common path of the window calls. A missing or closed window, or a failure the journal holds
// for this call, returns before anything is recorded or changed. `apply` runs with m_ held, so it
// must not call App methods that take that lock.
Result<void> App::op(const std::string& name, const std::string& label, const std::string& detail,
                     const std::function<void(WindowInfo&)>& apply) {
  {
    std::lock_guard lk(m_);
    auto it = windows_.find(label);
    if (it == windows_.end() || it->second.closed) return std::unexpected("window not found: " + label);
    if (auto f = journal_.take_failure(name, label)) return std::unexpected(*f);
    journal_.record(name, label, detail);
    apply(it->second);
  }
  // Told after the lock is released, so an observer may call back into the App.
  journal_.tell_observer();
  return {};
}

Result<void> App::create_window(const WindowSpec& spec) {
  {
    std::lock_guard lk(m_);
    if (auto f = journal_.take_failure("create", spec.label)) return std::unexpected(*f);
    auto it = windows_.find(spec.label);
    // A closed window keeps its entry in the map, so its label is free again and the new record
    // overwrites the old one.
    if (it != windows_.end() && !it->second.closed)
      return std::unexpected("a window with label `" + spec.label + "` already exists");
    WindowInfo w;
    w.spec = spec;
    w.url = page_address(spec.url);
    w.visible = spec.visible;
    // A window created hidden is not recorded as focused, even when the spec asks for focus.
    w.focused = spec.visible && spec.focus;
    windows_[spec.label] = w;
    journal_.record("create", spec.label, w.url);
    // Queued under the lock so that the backend sees windows in the order
    // they were made.
    if (auto backend = current_backend()) {
      queue_main([backend, spec, address = w.url] { backend->create_window(spec, address); });
    }
  }
  wake_backend();
  journal_.tell_observer();
  return {};
}

bool App::has_window(const std::string& label) const {
  std::lock_guard lk(m_);
  auto it = windows_.find(label);
  return it != windows_.end() && !it->second.closed;
}

std::optional<WindowInfo> App::window(const std::string& label) const {
  std::lock_guard lk(m_);
  auto it = windows_.find(label);
  if (it == windows_.end() || it->second.closed) return std::nullopt;
  return it->second;
}

// The record changes at once and the backend follows from the main loop, but only when the record
// accepted the call. The other window calls below work the same way.
Result<void> App::show(const std::string& label) {
  auto r = op("show", label, "", [](WindowInfo& w) { w.visible = true; });
  if (r) to_backend([label](WindowBackend& b) { b.show(label); });
  return r;
}
Result<void> App::hide(const std::string& label) {
  auto r = op("hide", label, "", [](WindowInfo& w) {
    // Hiding also clears the focus, and a later show does not bring it back.
    w.visible = false;
    w.focused = false;
  });
  if (r) to_backend([label](WindowBackend& b) { b.hide(label); });
  return r;
}
Result<void> App::unminimize(const std::string& label) {
  auto r = op("unminimize", label, "", [](WindowInfo& w) { w.minimized = false; });
  if (r) to_backend([label](WindowBackend& b) { b.unminimize(label); });
  return r;
}
Result<void> App::minimize(const std::string& label) {
  auto r = op("minimize", label, "", [](WindowInfo& w) { w.minimized = true; });
  if (r) to_backend([label](WindowBackend& b) { b.minimize(label); });
  return r;
}
Result<void> App::set_focus(const std::string& label) {
  auto r = op("focus", label, "", [](WindowInfo& w) { w.focused = true; });
  if (r) to_backend([label](WindowBackend& b) { b.focus(label); });
  return r;
}
Result<void> App::close(const std::string& label) {
  auto r = op("close", label, "", [](WindowInfo& w) {
    // The entry stays in the map, marked closed; lookups then treat the label as not found.
    w.closed = true;
    w.visible = false;
  });
  if (r) to_backend([label](WindowBackend& b) { b.close(label); });
  return r;
}
Result<bool> App::is_visible(const std::string& label) const {
  std::lock_guard lk(m_);
  auto it = windows_.find(label);
  if (it == windows_.end() || it->second.closed) return std::unexpected("window not found: " + label);
  if (auto f = journal_.take_failure("is_visible", label)) return std::unexpected(*f);
  // Answers from the record, not the backend, so a queued show already counts as visible.
  return it->second.visible;
}
Result<void> App::eval(const std::string& label, const std::string& script) {
  // Nothing in the record changes; op is used for its window check and for the journal entry,
  // which holds the script.
  auto r = op("eval", label, script, [](WindowInfo&) {});
  if (r) to_backend([label, script](WindowBackend& b) { b.eval(label, script); });
  return r;
}
Result<std::string> App::url(const std::string& label) const {
  std::lock_guard lk(m_);
  auto it = windows_.find(label);
  if (it == windows_.end() || it->second.closed) return std::unexpected("window not found: " + label);
  if (auto f = journal_.take_failure("url", label)) return std::unexpected(*f);
  return it->second.url;
}
Result<void> App::navigate(const std::string& label, const std::string& url) {
  const auto address = page_address(url);
  // The journal gets the URL as the caller wrote it, while the record and the backend get the full
  // address.
  auto r = op("navigate", label, url, [&](WindowInfo& w) { w.url = address; });
  if (r) to_backend([label, address](WindowBackend& b) { b.navigate(label, address); });
  return r;
}

void App::request_close(const std::string& label) {
  std::function<void(App&, WindowEvent&)> hook;
  {
    std::lock_guard lk(m_);
    if (!windows_.count(label) || windows_[label].closed) return;
    journal_.record("close_requested", label, "");
    // Copied so that it can run without m_: the hook may call close, hide or other methods that
    // take the lock.
    hook = window_hook_;
  }
  journal_.tell_observer();
  WindowEvent ev{label, WindowEventKind::CloseRequested, false};
  if (hook) hook(*this, ev);
  // The result is dropped because the hook may have closed the window itself, which makes this
  // call fail with "window not found".
  if (!ev.close_prevented) (void)close(label);
}

Result<void> App::emit_all(const std::string& event, const Json& payload) {
  {
    std::lock_guard lk(m_);
    if (auto f = journal_.take_failure("emit", event)) return std::unexpected(*f);
    journal_.record_event(event, payload);
    journal_.record("emit", "", event);
    if (auto backend = current_backend()) {
      // Non-ASCII characters are escaped and invalid UTF-8 is replaced, so the payload enters the
      // script as plain ASCII.
      const auto script = event_script(event, payload.dump(-1, ' ', true, Json::error_handler_t::replace));
      // Hidden and minimized windows receive the event too. Queuing under m_ keeps the scripts of
      // concurrent emits in the order of their journal entries.
      for (const auto& [label, w] : windows_)
        if (!w.closed) queue_main([backend, label, script] { backend->eval(label, script); });
    }
  }
  wake_backend();
  journal_.tell_observer();
  return {};
}

Result<void> App::install_tray(TraySpec spec, std::function<void(const std::string&)> on_menu,
                               std::function<void(const TrayEvent&)> on_icon) {
  {
    std::lock_guard lk(m_);
    if (auto f = journal_.take_failure("tray", "")) return std::unexpected(*f);
    tray_ = std::move(spec);
    on_tray_menu_ = std::move(on_menu);
    on_tray_icon_ = std::move(on_icon);
    // `spec` has been moved from by now, so the tooltip and the backend's copy are read from
    // tray_.
    journal_.record("tray", "", tray_->tooltip);
    if (auto backend = current_backend()) queue_main([backend, spec = *tray_] { backend->install_tray(spec); });
  }
  wake_backend();
  journal_.tell_observer();
  return {};
}

std::optional<TraySpec> App::tray() const {
  std::lock_guard lk(m_);
  return tray_;
}

void App::tray_menu_click(const std::string& id) {
  std::function<void(const std::string&)> f;
  {
    std::lock_guard lk(m_);
    f = on_tray_menu_;
    journal_.record("tray_menu", "", id);
  }
  journal_.tell_observer();
  if (f) f(id);
}

void App::tray_icon_event(const TrayEvent& e) {
  std::function<void(const TrayEvent&)> f;
  {
    std::lock_guard lk(m_);
    f = on_tray_icon_;
    // Both tables are indexed by the enum values, so their order must follow the enums; a new enum
    // value needs an entry here.
    static constexpr const char* kinds[] = {"click", "double-click", "enter", "move", "leave"};
    static constexpr const char* buttons[] = {"left", "right", "middle"};
    journal_.record("tray_icon", "",
                    std::string(kinds[static_cast<int>(e.kind)]) + " " + buttons[static_cast<int>(e.button)] +
                        (e.state == ButtonState::Up ? " up" : " down"));
  }
  journal_.tell_observer();
  if (f) f(e);
}

void App::set_window_event_hook(std::function<void(App&, WindowEvent&)> hook) {
  std::lock_guard lk(m_);
  window_hook_ = std::move(hook);
}
void App::set_command_handler(std::function<bool(App&, CommandCall)> handler) {
  std::lock_guard lk(m_);
  command_handler_ = std::move(handler);
}
void App::set_access_check(std::function<bool(const std::string&, const std::string&, const std::string&)> check) {
  std::lock_guard lk(m_);
  access_check_ = std::move(check);
}

void App::invoke(CommandCall call) {
  std::function<bool(const std::string&, const std::string&, const std::string&)> check;
  {
    std::lock_guard lk(m_);
    check = access_check_;
  }
  // With no check installed, every command is refused. A refusal is answered right here on the
  // caller's thread, without going through the main loop.
  if (!check || !check(call.window_label, call.page_url, call.name)) {
    if (call.respond) call.respond(false, Json("Command " + call.name + " not allowed by ACL").dump());
    return;
  }
  post_main([this, call = std::move(call)]() mutable {
    std::function<bool(App&, CommandCall)> handler;
    {
      std::lock_guard lk(m_);
      // Looked up when the task runs, so a handler installed after the call was queued still
      // receives it.
      handler = command_handler_;
    }
    // Bridge commands are answered first, so the installed handler does not see them.
    if (run_bridge_command(call)) return;
    // The responder and the name are copied because `call` is moved into the handler. A handler
    // that returns false must not have responded, or the page would get a second answer.
    auto respond = call.respond;
    const auto name = call.name;
    if (!handler || !handler(*this, std::move(call))) {
      if (respond) respond(false, Json("Command " + name + " not found").dump());
    }
  });
}

void App::to_backend(std::function<void(WindowBackend&)> f) {
  const auto backend = current_backend();
  // The task holds its own reference, so the backend stays alive until the call has run even if it
  // is replaced meanwhile. Without a backend the call is dropped and only the record and the
  // journal show it.
  if (backend) post_main([backend, f = std::move(f)] { f(*backend); });
}

std::shared_ptr<WindowBackend> App::current_backend() const {
  std::lock_guard lk(backend_m_);
  return backend_;
}

void App::set_backend(std::shared_ptr<WindowBackend> backend) {
  std::lock_guard lk(backend_m_);
  backend_ = std::move(backend);
}

bool App::has_backend() const { return current_backend() != nullptr; }

void App::set_page_source(PageSource source) {
  std::lock_guard lk(backend_m_);
  page_source_ = std::move(source);
}

std::optional<PageBody> App::page(std::string_view path) const {
  PageSource source;
  {
    std::lock_guard lk(backend_m_);
    // The source is copied and then called without the lock, so a slow page does not block users
    // of the backend.
    source = page_source_;
  }
  if (!source) return std::nullopt;
  return source(path);
}

void App::page_loaded(const std::string& label, const std::string& address) {
  {
    std::lock_guard lk(m_);
    auto it = windows_.find(label);
    if (it == windows_.end() || it->second.closed) return;
    // The address reported by the load replaces the one recorded, so url() follows a page that has
    // moved on from where it was sent.
    it->second.url = address;
    journal_.record("loaded", label, address);
  }
  journal_.tell_observer();
}

// The answer travels as a script through the main loop. It bypasses op, so it is neither journaled
// nor checked against the window record.
void App::deliver_answer(const std::string& label, std::int64_t id, bool ok, const std::string& json_text) {
  to_backend([label, script = answer_script(id, ok, json_text)](WindowBackend& b) { b.eval(label, script); });
}

// Returns true once the call has been answered, with success or an error, and false to leave it to
// the installed handler.
bool App::run_bridge_command(const CommandCall& call) {
  auto answer = [&](bool ok, std::string text) {
    if (call.respond) call.respond(ok, std::move(text));
  };
  if (call.name == "event.listen" || call.name == "event.unlisten" || call.name == "resources.close") {
    // Listeners live in the page; the shell keeps nothing for them.
    answer(true, "null");
    return true;
  }
  if (call.name != "event.emit" && call.name != "event.emit_to") return false;
  const auto event = call.args.find("event");
  if (event == call.args.end() || !event->is_string() || event->get_ref<const std::string&>().empty()) {
    answer(false, Json("invalid args `event` for command `" + call.name + "`: expected a non-empty string").dump());
    return true;
  }
  // An event sent without a payload is delivered with null.
  const auto payload = call.args.value("payload", Json());
  const auto& name = event->get_ref<const std::string&>();
  if (call.name == "event.emit") {
    auto r = emit_all(name, payload);
    answer(r.has_value(), r ? "null" : Json(r.error()).dump());
    return true;
  }
  const auto target = call.args.find("target");
  if (target == call.args.end() || !target->is_string()) {
    answer(false, Json("invalid args `target` for command `event.emit_to`: expected a string").dump());
    return true;
  }
  const auto label = target->get<std::string>();
  if (!has_window(label)) {
    answer(false, Json("window not found: " + label).dump());
    return true;
  }
  {
    std::lock_guard lk(m_);
    journal_.record_event(name, payload);
    journal_.record("emit", label, name);
  }
  journal_.tell_observer();
  to_backend([label, script = event_script(name, payload.dump(-1, ' ', true, Json::error_handler_t::replace))](
                 WindowBackend& b) { b.eval(label, script); });
  answer(true, "null");
  return true;
}

void App::set_url_opener(std::function<Result<void>(const std::string&)> opener) {
  std::lock_guard lk(m_);
  url_opener_ = std::move(opener);
}

Result<void> App::open_url(const std::string& url) {
  std::function<Result<void>(const std::string&)> opener;
  {
    std::lock_guard lk(m_);
    opener = url_opener_;
    // Recorded before the opener is looked at, so a request that fails for want of an opener still
    // shows in the journal.
    journal_.record("open_url", "", url);
  }
  journal_.tell_observer();
  if (!opener) return std::unexpected("no URL opener installed");
  return opener(url);
}

void App::post_main(std::function<void()> f) {
  // Queued before the wake, so a backend that wakes finds the task already there.
  queue_main(std::move(f));
  wake_backend();
}

// Does not wake the backend. Callers that hold m_ use this and call wake_backend after releasing
// it; the notify serves the loop that runs without a backend.
void App::queue_main(std::function<void()> f) {
  {
    std::lock_guard lk(loop_m_);
    loop_queue_.push_back(std::move(f));
  }
  loop_cv_.notify_all();
}

void App::wake_backend() {
  const auto backend = current_backend();
  if (backend) backend->wake();
}

int App::run() {
  const auto backend = current_backend();
  if (backend) {
    // Work queued before the loop started is done first, before control passes to the backend.
    run_pending();
    backend->run();
    std::lock_guard lk(loop_m_);
    return exit_code_.value_or(0);
  }
  for (;;) {
    std::function<void()> next;
    {
      std::unique_lock lk(loop_m_);
      loop_cv_.wait(lk, [&] { return exit_code_.has_value() || !loop_queue_.empty(); });
      // The exit code is looked at before the queue, so tasks still waiting when exit is called
      // are not run by this loop.
      if (exit_code_) return *exit_code_;
      next = std::move(loop_queue_.front());
      loop_queue_.pop_front();
    }
    next();
  }
}

// Drains the queue, including tasks added by the tasks it runs. The lock is released around the
// call so that a task can post more work.
void App::run_pending() {
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lk(loop_m_);
      if (loop_queue_.empty()) return;
      next = std::move(loop_queue_.front());
      loop_queue_.pop_front();
    }
    next();
  }
}

void App::exit(int code) {
  {
    std::lock_guard lk(loop_m_);
    // The first code wins: exit(3) followed by exit(0) makes run return 3.
    if (!exit_code_) exit_code_ = code;
  }
  loop_cv_.notify_all();
  const auto backend = current_backend();
  if (backend) backend->quit();
}

bool App::exited() const {
  std::lock_guard lk(const_cast<std::mutex&>(loop_m_));
  return exit_code_.has_value();
}

}  // namespace velmo::platform
