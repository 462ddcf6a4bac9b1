// The program. Built without the desktop toolkits: where a display is
// present it becomes the desktop program beside it (desktop_main.cpp), and
// otherwise runs headless.
#include "shell/desktop_handoff.h"
#include "shell/setup.h"

int main(int argc, char** argv) {
#ifdef VELMO_DESKTOP_PROGRAM
  velmo::hand_over_to_desktop_program(argc, argv, VELMO_DESKTOP_PROGRAM);
#endif
  return velmo::run(argc, argv);
}
