#include "shell/Form1.h"

namespace torvane {

bool ProgramStart() { return false; }
void Form1_Load() {}
void InitVideo() {}
void InitAudio() {}
void Inizializza() {}
void StartProcess() {}
void StopProcess() {}
void ShowMainMenu() {}
void RenderTick() {}
void PauseToggle() {}
bool Form1_Unload() { return true; }
void ReleaseScene() {}

}  // namespace torvane
