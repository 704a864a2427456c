/*
 * Runs the game from reset to shutdown; a false ProgramStart skips ProgramEnd, exiting with 0.
 */
#include "platform/Window.h"
#include "shell/Form1.h"

int main() {
  torvane::ResetGame();
  if (!torvane::OpenDisplay()) return 1;
  if (!torvane::ProgramStart()) return 0;
  torvane::RunEventLoop();
  torvane::ProgramEnd();
  return 0;
}
