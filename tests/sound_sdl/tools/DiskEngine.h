// What the disk-driver tools share: SDL's disk audio driver writing to the file named on the
// command line, and the main window hooked by the engine's window procedure, in front of behind.
#pragma once
#include <cstdio>
#include <cstdlib>
#include "platform/Window.h"
#include "shell/Form1.h"
#include "shell/Windows.h"
#include "sound/waveOut_Module.h"

namespace torvane {

// False, after saying how to call the tool, when no output file is named.
inline bool HearEngineOnDisk(int argc, char** argv, torvane::WindowProc behind) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.raw\n", argv[0]);
    return false;
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", argv[1], 1);
  shell.Form1 = MakeWidget(wkWindow, -1, "Form1");
  SetWindowProc(shell.Form1, behind);
  sound.savedWindowProc = reinterpret_cast<intptr_t>(SetWindowProc(shell.Form1, EngineWindowProc));
  return true;
}

}  // namespace torvane
