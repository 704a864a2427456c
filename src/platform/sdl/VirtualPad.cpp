// SDL's virtual pads, for tests: a pad with every button and axis and no device behind it. The
// tests of the real backend plug one in directly; an end-to-end run names a command file in
// TORVANE_VIRTUAL_PAD, and the game plays the lines appended to it ("plug NAME", "unplug",
// "button a down", "axis righttrigger 32767", SDL's names of the buttons and axes) as they come.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

// The command file of the process, read on from where it was: a reset must not play its lines
// again, and the pad it plugged stays an SDL device until it is unplugged.
std::string scriptPath;
std::streamoff scriptRead = 0;  // bytes of the file already played, whole lines only
VirtualPad scriptedPad;

int DeviceIndex(const VirtualPad& pad) {
  const SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  return -1;
}

void PlayLine(const std::string& line) {
  std::istringstream words(line);
  std::string command, name, state;
  words >> command;
  if (command == "plug") {
    std::getline(words >> std::ws, name);
    PlugVirtualPad(scriptedPad, name.empty() ? "Controller virtuale" : name);
  } else if (command == "unplug") {
    UnplugVirtualPad(scriptedPad);
  } else if (command == "button" && words >> name >> state) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b != SDL_CONTROLLER_BUTTON_INVALID) SetVirtualPadButton(scriptedPad, PadButton(b), state == "down");
  } else if (command == "axis" && words >> name) {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    int value = 0;
    if (a != SDL_CONTROLLER_AXIS_INVALID && words >> value) SetVirtualPadAxis(scriptedPad, PadAxis(a), int16_t(value));
  }
}

}  // namespace

bool PlugVirtualPad(VirtualPad& pad, const std::string& name) {
  if (pad.joystick) return true;
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = padAxisCount;
  desc.nbuttons = padButtonCount;
  desc.axis_mask = (1u << padAxisCount) - 1;  // SDL maps button i to controller button i, axes alike
  desc.button_mask = (1u << padButtonCount) - 1;
  desc.name = name.c_str();
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return false;
  pad.joystick = SDL_JoystickOpen(index);
  if (!pad.joystick) {
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  for (PadAxis trigger : {padLeftTrigger, padRightTrigger}) SetVirtualPadAxis(pad, trigger, 0);
  return true;
}

void UnplugVirtualPad(VirtualPad& pad) {
  if (!pad.joystick) return;
  const int index = DeviceIndex(pad);
  SDL_JoystickClose(pad.joystick);
  pad.joystick = nullptr;
  if (index >= 0) SDL_JoystickDetachVirtual(index);
}

void SetVirtualPadButton(VirtualPad& pad, PadButton button, bool down) {
  if (pad.joystick) SDL_JoystickSetVirtualButton(pad.joystick, button, down ? 1 : 0);
}

void SetVirtualPadAxis(VirtualPad& pad, PadAxis axis, int16_t value) {
  if (!pad.joystick) return;
  // A virtual trigger spans the whole axis, from -32768 at rest.
  const bool trigger = axis == padLeftTrigger || axis == padRightTrigger;
  const int raw = trigger ? std::max(0, int(value)) * 2 - 32768 : int(value);
  SDL_JoystickSetVirtualAxis(pad.joystick, axis, int16_t(std::min(raw, 32767)));
}

void StartScriptedPad() {
  const char* path = std::getenv("TORVANE_VIRTUAL_PAD");
  if (path && *path) scriptPath = path;
}

void PlayScriptedPad() {
  if (scriptPath.empty()) return;
  std::ifstream file(scriptPath, std::ios::binary);
  if (!file.seekg(scriptRead)) return;
  std::string line;
  while (std::getline(file, line)) {
    if (file.eof()) break;  // a line still being written
    scriptRead += std::streamoff(line.size() + 1);
    PlayLine(line);
  }
}

}  // namespace torvane::sdl
