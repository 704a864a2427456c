#include "platform/Window.h"
#include "render/Mod3D.h"
#include "shell/Form1.h"

int main() {
  if (!torvane::ProgramStart()) return 0;
  torvane::RunEventLoop();
  torvane::ShutdownRenderWorkers();
  return 0;
}
