// The main menu, the credits and the flicker of the title logo. Their widgets are in
// shell/MenuScreen.h; the common look of the panels is shell/Look.h.
#pragma once
#include <cstdint>
#include <string>
#include "shell/Look.h"

namespace torvane {

inline const std::string creditAuthor = "Il gruppo di sviluppo di Torvane";

// The menu (bottom-most controls of Form1) and the credits panel.
void CreateMenu();
void CreateCredits();
// The menu, its shadows and the credits laid out for a client area of sw x sh twips.
void LayoutMenu(int32_t sw, int32_t sh);
void ShowMenu(bool visible);  // the four entries with their shadows, the logo and the background
void ShowMainMenu();          // back from the race or at start: the menu over a black window
bool RaceToContinue();        // the first entry reads "Continua": a race has been started
bool LogoVisibleAt(int32_t count, bool current);
void LogoTick();
void cSTART_Click();
void cOPZIONI_Click();
void cCREDIT_Click();
void cEXIT_Click();
void cCreditOK_Click();

}  // namespace torvane
