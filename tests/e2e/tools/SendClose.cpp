// Asks a window to close as a window manager does when its close button is pressed: a
// WM_DELETE_WINDOW message of the WM_PROTOCOLS kind. Xvfb runs no window manager to send it.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = Window(std::strtoul(argv[1], nullptr, 0));
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, close.xclient.window, False, NoEventMask, &close);
  XCloseDisplay(display);
  return sent ? 0 : 1;
}
