#pragma once
// Where the program's windows may go. A window shows the program's own pages
// (velmo://app/…, or the address the program itself gave it) and only they
// reach the command bridge; a page must not take its window elsewhere, above
// all not to a page of the local server (a package's HTML file, say), which
// would then hold the bridge. Frames inside a page still show overlays and
// packages from the local server, but never a page of the window's own origin
// (it could reach the bridge through its parent).
#include <string_view>

namespace velmo::platform {

// Whether `target` is one of the window's own pages: below the page scheme's
// origin, or of the origin of `home` (the address the program gave the
// window) when that is http(s), or exactly `home` otherwise (a file).
bool is_own_page(std::string_view home, std::string_view target);

// Whether `target` is an http(s) address of another machine: a host that is
// not loopback ("localhost", a name ending in ".localhost", 127.0.0.0/8, ::1)
// and not "0.0.0.0". Such an address opens in the system's browser instead.
bool is_outside_address(std::string_view target);

enum class NavigationVerdict { Allow, Refuse, OpenOutside };

// A navigation in any frame of a window, before it is sent: an outside
// address is refused and, when a person asked for it (`user_gesture`), opened
// in the system's browser; everything else goes on (the window's own frame is
// checked again when its answer arrives).
NavigationVerdict judge_navigation(std::string_view target, bool user_gesture);

// The answer to the window's own (top) frame: only its own pages are shown.
bool top_frame_allowed(std::string_view home, std::string_view target);

// The answer to a frame inside a page: anything but a page of the window's
// own origin.
bool child_frame_allowed(std::string_view home, std::string_view target);

}  // namespace velmo::platform
