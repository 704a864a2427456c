#include "shell/Keyboard.h"
#include <algorithm>
#include "console/Console.h"
#include "core/Core.h"
#include "platform/Window.h"
#include "render/Mod3D.h"
#include "scene/modPrimitive.h"
#include "shell/Settings.h"
#include "shell/Windows.h"

namespace torvane {

namespace {

bool Continues(char byte) { return (uint8_t(byte) & 0xC0) == 0x80; }

// The clipboard's first line, as much of it as the console line holds; when that is not all of
// the clipboard, a second line says how much was pasted (it goes with the next key). Of a text
// longer than the part read, the rest is counted one character a byte (exact for plain ASCII).
std::string PastedLine() {
  const ClipboardText clipboard = ReadClipboardText();
  std::string line = clipboard.Text.substr(0, clipboard.Text.find_first_of("\r\n"));
  const bool backslashAdded = line.empty() || line[0] != '\\';
  if (backslashAdded) line = "\\" + line;
  line.resize(ByteOffset(line, int(consoleLineLimit)));
  const size_t pasted = size_t(CharCount(line)) - (backslashAdded ? 1 : 0),
               whole = size_t(CharCount(clipboard.Text)) + (clipboard.WholeBytes - clipboard.Text.size());
  if (pasted == whole) return line;
  return line + "\r\n(incollati " + std::to_string(pasted) + " caratteri su " + std::to_string(whole) + ")";
}

// Removes the last character (UTF-8 aware), never the leading backslash.
void DropLastChar(std::string& line) {
  if (line.size() < 2) return;
  size_t end = line.size() - 1;
  while (end > 1 && Continues(line[end])) --end;
  line.erase(end);
}

}  // namespace

void Form1_KeyDown(int keyCode) { KeyDown(keyCode); }

void Form1_KeyUp(int keyCode) { KeyUp(keyCode); }

void Form1_KeyPress(int charCode) {
  if (!shell.RenderT.enabled || !ConsoleOpen()) return;
  Guarded("EditConsoleLine", [charCode] { EditConsoleLine(charCode); });
}

void EditConsoleLine(int charCode) {
  std::string& line = scene.labels.at(size_t(console.hudConsole)).Text;
  if (line.empty() || line[0] != '\\') line = "\\";
  line.erase(std::min(line.find("\r\n"), line.size()));  // the note of a cut paste
  switch (charCode) {
    case 3: SetClipboardText(line); break;
    case 22: line = PastedLine(); break;
    case 13:
      if (line.size() > 1) {
        console.lastCommand = line;
        const int16_t filter = render.TxtFilter;
        RunConsoleLine(console.lastCommand);  // the line itself is rewritten by the answer
        // A filter set from the console is the user's choice; one the automatic quality put in
        // force is not.
        if (render.TxtFilter != filter) settings.TxtFilter = render.TxtFilter;
      }
      break;
    case 8: DropLastChar(line); break;
    default:
      if (size_t(CharCount(line)) < consoleLineLimit) line += FromCharCode(charCode);
      break;
  }
}

}  // namespace torvane
