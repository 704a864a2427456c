// Moving through the main menu, the options menu and the panels without the mouse: a visible
// focus over the entries, buttons and fields of what is open, choosing, and going back one
// level. The keyboard drives it through NavigationKey; another input device calls Navigate. The
// flags of a binding waiting are the input module's (shell/Input.h), read here.
#pragma once
#include <cstdint>

namespace torvane {

enum NavCommand : uint8_t {
  navPrevious,  // the focus to the entry, button or field before (wrapping)
  navNext,      // ... after
  navChoose,    // the focused entry, button or check box is clicked; in a text field, the OK below
  navBack,      // the open panel's OK (it closes when its values are valid); in the main menu of
                // a suspended race, "Continua"
};

// Nothing while the race runs. The input module ends a key binding still waiting first, keeping its
// old key; it calls this for every device but the keyboard.
void Navigate(NavCommand command);

// The keys of the menus, from Form1's key-down while no race runs: Up, Down, Tab (Shift+Tab
// backwards), Enter, Escape. True when the key was one of them; the focused control then gets
// nothing of it. A held Enter or Escape acts once; a key or pad binding waiting takes every key.
bool NavigationKey(int keyCode);

}  // namespace torvane
