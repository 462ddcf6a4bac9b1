// The desktop program: the whole program with the GTK/WebKitGTK backend. The
// headless program (main.cpp) hands over to it where a display is present.
#include "platform/build_settings.h"
#include "platform/desktop/gtk_backend.h"
#include "shell/setup.h"

int main(int argc, char** argv) {
  return velmo::run(argc, argv, {}, [](velmo::platform::App& app) -> std::shared_ptr<velmo::platform::WindowBackend> {
    return velmo::platform::open_desktop_backend(app, {.developer_tools = velmo::kDevelopmentBuild});
  });
}
