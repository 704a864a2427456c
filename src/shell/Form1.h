// The application shell: start-up, the main window with every screen and its clocks, the layout
// on resize, and the close. The shell's windows and clocks are the record of shell/Windows.h;
// start / stop / pause and the render tick are shell/Run.h. The user's settings are in
// shell/Settings.h.
#pragma once
#include "shell/Run.h"
#include "shell/Windows.h"

namespace torvane {

// Every module back to its start-up values, the platform last: the start-up and every test that
// starts from a clean game begin with it.
void ResetGame();

// Program start (splash, single instance, Form1 load); returns false when the process should
// end at once (second instance, start-up failure).
bool ProgramStart();
void CreateForm1();  // the window with every control, bottom-most first, and its clocks
void Form1_Load();
void InitVideo();
void InitAudio();
void Inizializza();
void Form1_Resize();  // every element of Form1 laid out for its client area
bool Form1_Unload();  // false: the close is refused
// After the event loop: when the system ended it (a quit request) with the window still open, the
// race is stopped and the window closed as the exit entry would, so that no device outlives it.
void ProgramEnd();
void ReleaseScene();

}  // namespace torvane
