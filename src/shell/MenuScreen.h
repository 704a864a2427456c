// The widgets of the main menu and the credits, and the flicker of the title logo.
#pragma once
#include <array>
#include <cstdint>

namespace torvane {

// Widget indices, -1 until made: the menu's entries and their shadows, the logo and its
// background, the credits panel.
struct MenuScreen {
  int16_t cSTART = -1, cOPZIONI = -1, cCREDIT = -1, cEXIT = -1;
  int16_t cSTART2 = -1, cOPZIONI2 = -1, cCREDIT2 = -1, cEXIT2 = -1;
  int16_t imgLogo = -1, imgLogoBG = -1;
  int16_t panelCredits = -1, cCreditOK = -1;
  std::array<int16_t, 4> lblCredit = {-1, -1, -1, -1};
  int32_t logoFlickerCount = 0;
};
inline MenuScreen menu;
inline void Reset(MenuScreen& state) { state = MenuScreen{}; }

}  // namespace torvane
