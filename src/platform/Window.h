// Windows, child controls, message boxes, cursors, input events, the window procedure and the
// frame blit. The game keeps its controls in one table of plain records; both backends draw and
// feed the same table (the headless one without pixels).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "core/Core.h"
#include "platform/Pad.h"

namespace torvane {

enum WidgetKind : uint8_t { wkWindow, wkLabel, wkPanel, wkTextBox, wkCheckBox, wkComboBox, wkPictureBox, wkImage };
enum MsgIcon : uint8_t { iconError, iconWarning, iconInformation };
enum CursorKind : uint8_t { cursorArrow, cursorMenu, cursorEmpty };
enum WindowState : uint8_t { wsNormal = 0, wsMinimised = 1, wsMaximised = 2 };
constexpr int mbLeft = 1, mbRight = 2, mbMiddle = 4;  // button masks of mouse events
constexpr int modShift = 1, modCtrl = 2, modAlt = 4;   // HeldModifiers

struct FontSpec {
  std::string Name = "MS Sans Serif";  // drawn with a sans-serif face found through fontconfig
  float Size = 8.25f;                   // points
  bool Bold = false;
};

struct DrawnLine { int32_t X1, Y1, X2, Y2; };  // picture-box drawing, pixels of the box

// One window or control. Positions and sizes are twips: of a window on the screen, of a
// control inside its parent. Fields are read by the backend whenever it draws; changes to a
// window's placement go through MoveWindow / SetWindowState.
struct Widget {
  WidgetKind Kind = wkLabel;
  int16_t Parent = -1;  // -1 for windows
  std::string Name;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  std::string Caption;  // labels, check boxes, window captions; the text of text boxes and drop-downs
  std::string Tag;
  std::string ToolTip;
  FontSpec Font;
  uint32_t ForeColor = 0x000000;  // colour value: red + 256 green + 65536 blue
  uint32_t BackColor = 0xFFFFFF;
  bool Transparent = false;  // labels: no background
  int32_t Alignment = 0;     // 0 left, 1 right, 2 centre
  bool Border = false;       // single border; text boxes are made with one
  bool Checked = false;      // check box
  bool BoxRight = false;     // check box drawn right of its caption
  int32_t MaxLength = 0;     // text box, 0 = no limit
  bool ReadOnly = false;
  // Reached by Tab and the arrow keys of the menus, and holds the focus. Text boxes, check boxes
  // and drop-downs start with it; a label with it is clicked by Space, as a button is.
  bool TabStop = false;
  // A full-window panel: while shown, the controls under it take no focus.
  bool Layer = false;
  // Layers and windows: the tab stop inside that had the focus last, given it back when what
  // covered it closes (-1 none; a layer forgets it when hidden).
  int16_t LastFocus = -1;
  std::vector<std::string> Items;  // drop-down list
  // Image and picture box content: 24-bit BGR rows, bottom-up, stride padded to 4 bytes.
  std::vector<uint8_t> PicBits;
  int32_t PicWidth = 0, PicHeight = 0;
  bool Stretch = false;  // image stretched to the control's size
  std::vector<DrawnLine> Lines;  // picture box: lines drawn since it was cleared
  uint32_t LineColor = 0;
  int32_t LineWidth = 1;
  WindowState State = wsNormal;  // windows
  bool ShowInTaskbar = true;     // windows
  bool KeyPreview = false;       // windows: the window's key handlers see keys before controls

  // Events (UI thread). Mouse positions are pixels inside the widget; buttons a mask.
  std::function<void()> OnClick;
  std::function<void(int buttons, int x, int y)> OnMouseDown, OnMouseMove, OnMouseUp;
  std::function<void(int keyCode)> OnKeyDown, OnKeyUp;  // virtual-key codes
  std::function<void(int charCode)> OnKeyPress;         // character codes (Latin-1, controls 3, 8, 13, 22)
  std::function<void()> OnLostFocus;
  std::function<void()> OnChange;  // text edited by the user
  std::function<void()> OnResize;  // windows: client area changed; also at the first show
  std::function<bool()> OnCloseRequest;  // windows: false refuses the close
};

// The platform's state as the game sees it. Widgets are made into the lowest free slot; the slots
// of a destroyed window and its controls are freed once what was posted to it has been delivered
// (dropped), and free slots at the table's end are given back.
struct PlatformState {
  std::vector<Widget> widgets;
  std::vector<int16_t> freeWidgets;  // free slots inside the table, lowest first
  // The pads plugged in, oldest first; kept by the backend before each event is passed on.
  std::vector<ConnectedPad> connectedPads;
  // Every pad event, on the UI thread, in order with the other events.
  std::function<void(const PadEvent&)> onPadEvent;
  std::function<void(int16_t code)> onMusicDone;  // see platform/Music.h
};
inline PlatformState platform;
// Back to the start of the program: no widgets, timers or posted work; the backend forgets its
// windows, input state and (headless) its clock and scripted devices.
void Reset(PlatformState& state);

int16_t MakeWidget(WidgetKind kind, int16_t parent, const std::string& name);
int16_t FindWidget(const std::string& name);  // -1 when absent
bool IsShown(int16_t widget);                 // visible together with every ancestor

// Windows.
void ShowWindow(int16_t window);
void HideWindow(int16_t window);
void DestroyWindow(int16_t window);  // unload without asking
void RequestClose(int16_t window);   // asks OnCloseRequest; closes when it agrees
void MoveWindow(int16_t window, int32_t left, int32_t top, int32_t width, int32_t height);
void SetWindowState(int16_t window, WindowState state);
void CentreWindow(int16_t window);
int32_t ClientWidthTwips(int16_t window);
int32_t ClientHeightTwips(int16_t window);
int TwipsPerPixelX();
int TwipsPerPixelY();
int32_t ScreenWidthPixels();
int32_t ScreenHeightPixels();
void SetWindowIcon(int16_t window, const std::string& bmpPath);

// Focus, cursor, clipboard. A text box or drop-down that gains the focus has its whole text
// selected. A focused control that is hidden, disabled or covered by a layer hands the focus to
// the open layer's (or the window's) last focused tab stop, else its first one.
void SetFocus(int16_t widget);   // a control, or a window: then no control of it has the focus
int16_t FocusedWidget();         // the focused control, else the active window; -1 when none
int16_t TopLayer(int16_t window);  // the shown layer of the window highest in the table, -1 none
// The tab stop after (step 1) or before (step -1) `from` among those of the window's top layer
// (or of the window when no layer is shown), in table order and wrapping; the first (or last)
// when `from` is none of them; -1 when there is none.
int16_t NextTabStop(int16_t window, int16_t from, int step);
// As a left click: a usable control takes the focus (when it can hold it), a check box toggles,
// then OnClick.
void ClickWidget(int16_t widget);
// Inside a key handler: the Shift, Ctrl and Alt keys held (modShift | modCtrl | modAlt), and
// whether a key-down is the repeat of a key held down.
int HeldModifiers();
bool KeyRepeated();
// From a window's key handler (it sees keys first): the focused control gets nothing of this
// event, neither its handler nor its built-in editing.
void CancelKey();
void LoadCursorPicture(CursorKind kind, const std::string& bmpPath, int hotX, int hotY);
void SetWindowCursor(int16_t window, CursorKind kind);
void GetCursorPos(int32_t& x, int32_t& y);  // screen pixels
void SetClipboardText(const std::string& text);
std::string GetClipboardText();  // empty when the clipboard holds no text
// A paste reads no more of the clipboard than clipboardReadLimit bytes (the console line keeps
// 255 characters): Text is that much of it, cut at the start of a character, and WholeBytes the
// length of the whole text as far as it is known, more than Text's when the read stopped early.
constexpr size_t clipboardReadLimit = 65536;
struct ClipboardText {
  std::string Text;
  size_t WholeBytes = 0;
};
ClipboardText ReadClipboardText();

// Message boxes: modal, return when dismissed.
void MessageBox(const std::string& text, const std::string& title, MsgIcon icon);

// True for the first instance; a second instance gets false and should end at once.
bool AcquireSingleInstance();

// The UI loop: events, timers and posted messages, one at a time.
// Opens the display the windows go on; false, after saying why on standard error, when there is
// none to be seen (a display of nothing is refused unless the user asked for it).
bool OpenDisplay();
void RunEventLoop();   // returns when the last window has closed or QuitEventLoop was called
void QuitEventLoop();
void DoEvents();       // process what is pending, then return

// Window procedure of a window: every message posted to it passes through it.
using WindowProc = intptr_t (*)(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam);
WindowProc SetWindowProc(int16_t window, WindowProc proc);  // returns the previous one, 0 on failure
intptr_t CallWindowProc(WindowProc proc, int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam);
// Any thread. Delivered by the loop, never inside the call: after the current event (headless:
// after the injected event, or by the next AdvanceTime or DoEvents), to the procedure the window
// has then; messages of a destroyed window are dropped.
void PostWindowMessage(int16_t window, uint32_t msg, intptr_t wParam, intptr_t lParam);
// Runs fn on the UI thread, in order with the other events (any thread may call it).
void PostToUiThread(std::function<void()> fn);

// A frame to show: 24-bit BGR, bottom-up rows of Stride bytes.
struct FrameImage {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;
};
// The game view: the frame stretched over destWidth x destHeight of the window's client area,
// smoothly or, cheaper, pixel by pixel; ClearWindow paints the client area in the window's
// BackColor.
void StretchFrame(int16_t window, const FrameImage& frame, int32_t destWidth, int32_t destHeight, bool smooth);
void ClearWindow(int16_t window);
// The webcam preview: a frame stretched into a picture box.
void StretchToPicture(int16_t picture, const uint8_t* bits, int32_t width, int32_t height, int32_t stride);

}  // namespace torvane
