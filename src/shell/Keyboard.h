// The keyboard's feeder: its key events go to the input module (shell/Input.h), which has the
// bindings, the fixed keys and what each key does; the characters typed edit the open console line.
#pragma once
#include <cstddef>
#include "shell/Input.h"

namespace torvane {

void Form1_KeyDown(int keyCode);
void Form1_KeyUp(int keyCode);
void Form1_KeyPress(int charCode);
// The console line holds at most this many characters, its backslash included: more than any
// command needs, and what the label can draw every frame.
constexpr size_t consoleLineLimit = 255;
void EditConsoleLine(int charCode);  // a character typed into the open console

}  // namespace torvane
