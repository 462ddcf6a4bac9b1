#pragma once
// The hand-over from the headless program to the desktop program. The
// headless program links no toolkit, so a run without a display never maps
// GTK, WebKitGTK or the media and speech libraries they bring.

namespace velmo {

// Where a display is named (DISPLAY or WAYLAND_DISPLAY) and "--headless" is
// not among the arguments, replaces this process by the desktop program
// `name` beside the executable, with the same arguments, process id and
// standard streams. Returns only when it does not; when the desktop program
// cannot be started it says so in one line on standard error, and the
// caller runs headless.
void hand_over_to_desktop_program(int argc, char** argv, const char* name);

}  // namespace velmo
