// The splash window shown while the main window loads.
#pragma once

namespace torvane {

void CreateSplash();  // frmLogo with its picture and Timer1
void Timer1_Tick();   // ends the splash: shows Form1

}  // namespace torvane
