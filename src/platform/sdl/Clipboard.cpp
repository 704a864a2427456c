// The real backend's clipboard. Under X11 a paste reads the CLIPBOARD selection here, with Xlib:
// SDL 2.26 cannot take a selection that its owner sends in parts (the INCR transfer, used above
// the server's largest request: 1 MB from xclip on Xvfb), so a large copy pasted nothing. The
// read keeps the first clipboardReadLimit bytes and gives up after a second, so that an owner
// that never answers cannot hang the game.
#define SDL_VIDEO_DRIVER_X11  // the X11 part of the window-system information
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto answerWait = std::chrono::milliseconds(1000);
// The byte after the limit tells whether the limit falls inside a character.
constexpr size_t bytesKept = clipboardReadLimit + 1;

// SDL's window that holds our own copies; SDL answers for it only from its event loop, which
// waits while we read, so our own copy is taken from SDL.
::Window ownCopyHolder = None;

struct Transfer {
  Display* display = nullptr;
  ::Window requestor = None;
  Atom property = None;
  Clock::time_point deadline;
  std::string text;
  size_t seenBytes = 0;
};

// The next event of `type` for the requestor window, or false when the second has passed.
bool NextEvent(Transfer& t, int type, XEvent& event) {
  for (;;) {
    if (XCheckTypedWindowEvent(t.display, t.requestor, type, &event)) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t.deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(t.display), POLLIN, 0};
    poll(&fd, 1, int(std::min<long long>(left, 10)));
  }
}

// A new value of our property, skipping the notices of our own deletions.
bool NextValue(Transfer& t) {
  XEvent e;
  while (NextEvent(t, PropertyNotify, e))
    if (e.xproperty.atom == t.property && e.xproperty.state == PropertyNewValue) return true;
  return false;
}

struct Value {
  Atom type = None;
  size_t bytes = 0;
  long first = 0;  // the first number of a 32-bit value (INCR: the length announced)
};

// Takes the property's value: what still fits is kept, the rest only counted (it never leaves
// the server), and the property is deleted, which asks the owner of a transfer for the next part.
Value TakeValue(Transfer& t) {
  const size_t room = bytesKept - std::min(bytesKept, t.text.size());
  Value v;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(t.display, t.requestor, t.property, 0, long((room + 3) / 4), False, AnyPropertyType, &v.type,
                         &format, &items, &after, &data) == Success) {
    const size_t got = items * size_t(format / 8);
    if (format == 8) t.text.append(reinterpret_cast<char*>(data), std::min(got, room));
    if (format == 32 && items > 0) v.first = reinterpret_cast<long*>(data)[0];  // Xlib widens them to long
    v.bytes = got + after;
  }
  if (data) XFree(data);
  XDeleteProperty(t.display, t.requestor, t.property);
  XFlush(t.display);
  return v;
}

// The parts of an INCR transfer, until its empty last part.
void TakeParts(Transfer& t, size_t announced) {
  bool ended = false;
  while (!ended && NextValue(t)) {
    size_t part = TakeValue(t).bytes;
    t.seenBytes += part;
    ended = part == 0;
  }
  // Cut short by the deadline: longer than what was seen, and at least as long as announced.
  if (!ended) t.seenBytes = std::max(announced, t.seenBytes + 1);
}

// The clipboard as SDL reads it: our own copy under X11, any copy elsewhere.
ClipboardText SdlClipboard() {
  char* own = SDL_GetClipboardText();
  std::string text = own ? own : "";
  SDL_free(own);
  return backend::ClipboardStart(std::move(text), 0);
}

ClipboardText ReadSelection(Display* display) {
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const ::Window owner = XGetSelectionOwner(display, clipboard);
  if (owner == None) return {};
  if (owner == ownCopyHolder) return SdlClipboard();
  Transfer t;
  t.display = display;
  t.deadline = Clock::now() + answerWait;
  t.property = XInternAtom(display, "TORVANE_PASTE", False);
  t.requestor = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                              CopyFromParent, 0, nullptr);
  XSelectInput(display, t.requestor, PropertyChangeMask);
  XConvertSelection(display, clipboard, XInternAtom(display, "UTF8_STRING", False), t.property, t.requestor,
                    CurrentTime);
  XFlush(display);
  XEvent e;
  if (NextEvent(t, SelectionNotify, e) && e.xselection.property != None) {
    // The owner's writing of its answer left a notice that is no part of a transfer.
    while (XCheckTypedWindowEvent(display, t.requestor, PropertyNotify, &e)) {
    }
    Value answer = TakeValue(t);
    if (answer.type == XInternAtom(display, "INCR", False))
      TakeParts(t, size_t(std::max(0L, answer.first)));
    else
      t.seenBytes = answer.bytes;
  }
  XDestroyWindow(display, t.requestor);
  XFlush(display);
  return backend::ClipboardStart(std::move(t.text), t.seenBytes);
}

}  // namespace

}  // namespace torvane::sdl

namespace torvane {

using namespace sdl;

void SetClipboardText(const std::string& text) {
  if (!EnsureVideo()) return;
  SDL_SetClipboardText(text.c_str());
  if (Display* display = X11Display()) ownCopyHolder = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

ClipboardText ReadClipboardText() {
  if (!EnsureVideo()) return {};
  if (Display* display = X11Display()) return ReadSelection(display);
  return SdlClipboard();
}

std::string GetClipboardText() { return ReadClipboardText().Text; }

}  // namespace torvane
