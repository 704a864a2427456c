/*
 * Turns menu keys and commands from other devices into focus moves and clicks. NavigationKey maps
 * a key to a command and Navigate carries it out; choosing and going back go through ClickWidget,
 * so the widgets' own click handlers do the work and their checks still apply.
 */
#include "shell/Navigation.h"
#include "platform/Window.h"
#include "shell/Bindings.h"
#include "shell/ControlsScreen.h"
#include "shell/Menu.h"
#include "shell/MenuScreen.h"
#include "shell/Windows.h"

namespace torvane {

namespace {

bool IsField(int16_t w) {
  return platform.widgets.at(size_t(w)).Kind == wkTextBox || platform.widgets.at(size_t(w)).Kind == wkComboBox;
}

void MoveFocusBy(int step) {
  int16_t next = NextTabStop(shell.Form1, FocusedWidget(), step);
  if (next >= 0) SetFocus(next);
}

// Enter in a field confirms its panel, as a dialog's default button does.
void Choose() {
  int16_t focused = FocusedWidget();
  // Must precede IsField, whose at() throws on a negative index.
  if (focused < 0 || focused == shell.Form1) return;
  ClickWidget(IsField(focused) ? PanelOkButton(TopLayer(shell.Form1)) : focused);
}

void Back() {
  // One layer per call: with the game options open over the options menu, the first Escape clicks
  // cGameOptOK and a later one cOptOK.
  int16_t layer = TopLayer(shell.Form1);
  if (layer >= 0)
    ClickWidget(PanelOkButton(layer));
  else if (RaceToContinue())
    ClickWidget(menu.cSTART);
}

}  // namespace

void Navigate(NavCommand command) {
  if (shell.RenderT.enabled) return;
  switch (command) {
    case navPrevious: MoveFocusBy(-1); break;
    case navNext: MoveFocusBy(1); break;
    case navChoose: Choose(); break;
    case navBack: Back(); break;
  }
}

bool NavigationKey(int keyCode) {
  if (shell.RenderT.enabled || controls.rebindingLabel >= 0 || controls.padRebinding >= 0) return false;
  const bool once = !KeyRepeated();
  switch (keyCode) {
    case keyUp: Navigate(navPrevious); break;
    case keyDown: Navigate(navNext); break;
    case keyTab: Navigate(HeldModifiers() & modShift ? navPrevious : navNext); break;
    case keyEnter:
      if (once) Navigate(navChoose);
      break;
    case keyEscape:
      if (once) Navigate(navBack);
      break;
    default: return false;
  }
  CancelKey();
  return true;
}

}  // namespace torvane
