// Pads through SDL's game controllers: SDL's mapping database, and the player's own
// gamecontrollerdb.txt in the game folder, give every pad the same buttons and axes. Each pad is
// opened when it is plugged in (the ones plugged in before the start are reported the same way)
// and closed when it is pulled out.
#include <cstdio>
#include <map>
#include "platform/Backend.h"
#include "platform/Files.h"
#include "platform/sdl/SdlBackend.h"

namespace torvane::sdl {

namespace {

// The controllers SDL has open, as SDL itself keeps them for the process: a reset leaves them
// open, so that a pad pulled out afterwards is still closed.
std::map<SDL_JoystickID, SDL_GameController*> openPads;

void PadAdded(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (openPads.count(id)) {  // told twice (a mapping added later): SDL counts the second open
    SDL_GameControllerClose(pad);
    return;
  }
  openPads[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  backend::DeliverPadEvent({padAdded, id, 0, 0}, name && *name ? name : "Controller");
}

void PadRemoved(SDL_JoystickID id) {
  auto pad = openPads.find(id);
  if (pad == openPads.end()) return;
  SDL_GameControllerClose(pad->second);
  openPads.erase(pad);
  backend::DeliverPadEvent({padRemoved, id, 0, 0});
}

// The player's own mapping file, refused when far larger than any mapping file is.
void AddOwnMappings(const char* file) {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  const FileStatus read = ReadWholeFile(file, bytes, maxMappingFileBytes, size);
  if (read == FileStatus::TooLarge)
    std::fprintf(stderr, "torvane: %s not read: %llu bytes, more than the %llu a mapping file may hold\n", file,
                 static_cast<unsigned long long>(size), static_cast<unsigned long long>(maxMappingFileBytes));
  else if (read != FileStatus::Read)
    std::fprintf(stderr, "torvane: %s not read\n", file);
  else if (!bytes.empty() && SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1) < 0)
    std::fprintf(stderr, "torvane: %s not read: %s\n", file, SDL_GetError());
}

}  // namespace

void OpenPads() {
  static bool opened = false;  // the subsystem opens once per process, and a reset keeps it
  if (opened) return;
  opened = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "torvane: no game controllers: %s\n", SDL_GetError());
    return;
  }
  const char* const ownMappings = "gamecontrollerdb.txt";
  if (FileExists(ownMappings)) AddOwnMappings(ownMappings);
  StartScriptedPad();
}

bool HandlePadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: PadAdded(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: PadRemoved(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button < padButtonCount)
        backend::DeliverPadEvent({e.type == SDL_CONTROLLERBUTTONDOWN ? padButtonDown : padButtonUp, e.cbutton.which,
                                  int16_t(e.cbutton.button), 0});
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < padAxisCount)
        backend::DeliverPadEvent({padAxisMotion, e.caxis.which, int16_t(e.caxis.axis), e.caxis.value});
      return true;
    default: return false;
  }
}

}  // namespace torvane::sdl
