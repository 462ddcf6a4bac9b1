#include "shell/setup.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "config/access_list.h"
#include "config/app_config.h"
#include "overlay_server/server_status.h"
#include "platform/build_settings.h"
#include "platform/single_instance.h"
#include "platform/url_opener.h"
#include "shell/app_pages.h"
#include "shell/background.h"
#include "shell/cloud_settings.h"
#include "shell/dashboard_liveness.h"
#include "shell/desktop_state.h"
#include "shell/dispatcher.h"
#include "shell/splash.h"
#include "shell/windows.h"
#include "song_requests/ai_worker.h"
#include "song_requests/song_request_threads.h"
#include "store/data_dir.h"
#include "store/db.h"
#include "store/file_modes.h"

namespace velmo {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void fatal(const std::string& text) {
  std::cerr << text << std::endl;
  std::_Exit(101);
}

TikTokNativeState tiktok_default() {
  TikTokNativeState s;
  s.updated_at = now_ms();
  return s;
}

// Runs `f` on a thread with an 8 MiB stack and waits for it.
void run_on_big_stack(std::function<void()> f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t tid;
  auto* heap = new std::function<void()>(std::move(f));
  const int rc = pthread_create(
      &tid, &attr,
      [](void* p) -> void* {
        std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(p));
        (*fn)();
        return nullptr;
      },
      heap);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete heap;
    fatal("unable to create thread with 8MiB stack");
  }
  pthread_join(tid, nullptr);
}

}  // namespace

DResult<void> setup_app(platform::App& app, const platform::EnvLookup& env) {
  // The start time, before anything else.
  const auto t0 = app.clock().monotonic();
  // The older per-application folder.
  auto id_dir = platform::identifier_dir(env, kAppIdentifier);
  if (!id_dir) return fail("Unable to resolve app data directory.");
  // The data folder.
  auto data_dir = shared_app_data_dir(env);
  if (!data_dir) return fail(data_dir.error());
  std::error_code ec;
  fs::create_directories(*data_dir, ec);
  if (ec) return fail(DesktopError::io(ec));
  // Carry data over once from the older folder.
  if (auto r = migrate_identifier_app_data_if_needed(*id_dir, *data_dir); !r) return r;
  // Media and cache folders.
  if (auto r = create_data_subfolders(*data_dir); !r) return r;
  // The local key and its cipher.
  auto key = read_or_create_key(*data_dir / "secret");
  if (!key) return fail(key.error());
  Cipher cipher{*key};
  // At every start, before the database is opened: the data folder, the key
  // folder and the key are the owner's alone, whatever made them.
  const std::vector<std::string> mode_notes = tighten_data_folder_modes(*data_dir);
  // The database.
  auto db = init_db(*data_dir / "velmo.db");
  if (!db) return fail(db.error());
  // The shared state, registered before anything reads it.
  auto state =
      std::make_shared<DesktopState>(std::move(*db), *data_dir, cipher, tiktok_default(), YouTubeNativeState{});
  register_desktop_state(app, state);
  for (const auto& note : mode_notes) write_overlay_server_log(app, note);
  // The splash window.
  if (auto r = open_splashscreen(app, *data_dir); !r) return r;
  // The tray.
  if (auto r = install_tray(app); !r) return fail(r.error());
  // Local server, dashboard watchdog and the start-up sync, with the cloud
  // settings the environment gives.
  apply_cloud_settings_from_env(env);
  start_desktop_background_services(app, *state);
  // The song-request AI worker.
  if (auto r = start_song_request_ai_worker(app); !r) return r;
  // The start-up thread swaps the splash for the dashboard.
  app.state_or_default<BackgroundServices>()->startup_wait =
      start_owned_thread([&app, t0](const std::stop_token& stop) { run_startup_wait(app, t0, stop); });
  return {};
}

namespace {

int end_signal_pipe[2] = {-1, -1};

extern "C" void on_end_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(end_signal_pipe[1], &byte, 1);
}

}  // namespace

bool wants_headless(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--headless") return true;
  return false;
}

int run(int argc, char** argv, const StartedHook& on_started, const BackendOpener& open_backend) {
  // SIGINT and SIGTERM end the event loop cleanly with status 0. Libraries
  // the program links start threads of their own before main, so the
  // signals are caught by a handler (whatever thread takes them) rather than
  // blocked and waited for.
  if (::pipe2(end_signal_pipe, O_CLOEXEC) != 0) fatal("unable to create the signal pipe");
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  std::vector<platform::WindowSpec> windows;
  run_on_big_stack([&] { windows = configured_windows(); });

  const auto env = platform::process_env();
  // Tests run the program on a free port of their own (VELMO_LOCAL_PORT);
  // everyone else gets the documented port.
  if (auto port = env("VELMO_LOCAL_PORT")) {
    std::uint16_t value = 0;
    const auto* end = port->data() + port->size();
    const auto [ptr, ec] = std::from_chars(port->data(), end, value);
    if (ec != std::errc() || ptr != end || value == 0)
      fatal("VELMO_LOCAL_PORT must be a port number from 1 to 65535, not \"" + *port + "\".");
    build_settings().local_port = value;
  }
  // The app lives until the process ends: the threads the shell owns are
  // stopped before it returns, but tasks on its run time may still reach it
  // while the process exits.
  auto* app = new platform::App();
  auto backend = open_backend && !wants_headless(argc, argv) ? open_backend(*app) : nullptr;
  if (backend) {
    app->set_backend(backend);
    app->set_page_source(embedded_page_source());
  }

  // Every window operation, script, tray action and event goes to
  // standard output, so what the program does can be seen from outside.
  app->journal().set_observer([](const platform::Recorded& r) {
    std::string line = r.op;
    if (!r.label.empty()) line += " " + r.label;
    if (!r.detail.empty()) line += " " + r.detail;
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  });

  // One running program per user and data folder: a second launch hands
  // itself to the running one, which shows "main", and ends.
  std::unique_ptr<platform::SingleInstance> instance;
  if (auto data_dir = shared_app_data_dir(env)) {
    auto socket_dir = platform::instance_socket_dir(env);
    if (!socket_dir) fatal("error while running VELMO desktop app: " + socket_dir.error());
    auto claimed = platform::claim_single_instance(
        *socket_dir, *data_dir, {}, [app](std::vector<std::string> args, std::string cwd) {
          app->post_main([app, args = std::move(args), cwd = std::move(cwd)] { on_second_launch(*app, args, cwd); });
        });
    if (!claimed) fatal("error while running VELMO desktop app: " + claimed.error());
    if (!*claimed) return 0;
    instance = std::move(*claimed);
  }

  // Processes the program starts and leaves running (opened URLs, sounds)
  // are waited for here.
  auto children = app->state_or_default<platform::ChildWatch>();
  app->set_url_opener(
      [children](const std::string& url) { return platform::open_with_system_handler(*children, url); });
  app->set_window_event_hook(on_window_event);
  app->set_command_handler(dispatch_command);
  app->set_access_check([](const std::string& label, const std::string& page_url, const std::string& command) {
    return access_allows(access_list(), label, page_url, command);
  });

  for (const auto& spec : windows) {
    if (auto r = app->create_window(spec); !r) fatal("error while running VELMO desktop app: " + r.error());
  }
  if (auto r = setup_app(*app, env); !r) fatal("error while running VELMO desktop app: " + r.error().display());

  // A byte on the pipe ends the event loop: from the signal handler, or from
  // the way out below to end this thread when something else ended the loop.
  std::jthread end_signal = start_owned_thread([app](const std::stop_token& stop) {
    char byte = 0;
    while (::read(end_signal_pipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (!stop.stop_requested()) app->exit(0);
  });

  if (on_started) on_started(*app, backend);
  const int code = app->run();
  // On the way out the shell's own threads are stopped and joined while the
  // App and its state still exist: the signal thread, the start-up wait and
  // the watchdog, then the local server, then the song requests' AI worker
  // and test removals, then the wait for started processes (which are left
  // running). The App, its run time and the state records are not torn
  // down: the process ends right after.
  end_signal.request_stop();
  on_end_signal(0);
  end_signal.join();
  stop_desktop_background_services(*app);
  stop_song_request_threads(*app);
  children->stop();
  instance.reset();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace velmo
