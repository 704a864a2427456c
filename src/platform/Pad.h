// Game controllers: the pads plugged in, by name, and their button and axis events. The real
// backend opens every pad the moment it is plugged in (before the start or later) through SDL's
// game-controller mappings, so that every pad reports the same buttons; the headless one takes
// pads from the tests.
#pragma once
#include <cstdint>
#include <string>

namespace torvane {

// Buttons by where they sit on the pad (the A button is the lower one of the four on the right).
enum PadButton : int16_t {
  padA, padB, padX, padY, padBack, padGuide, padStart, padLeftStick, padRightStick, padLeftShoulder,
  padRightShoulder, padDpadUp, padDpadDown, padDpadLeft, padDpadRight, padButtonCount
};
// Sticks from -32768 (left, up) to 32767 (right, down); triggers from 0 (released) to 32767.
enum PadAxis : int16_t { padLeftX, padLeftY, padRightX, padRightY, padLeftTrigger, padRightTrigger, padAxisCount };

enum PadEventKind : uint8_t { padAdded, padRemoved, padButtonDown, padButtonUp, padAxisMotion };

struct PadEvent {
  PadEventKind Kind = padAdded;
  int32_t Pad = 0;       // the pad's id, never reused while the program runs
  int16_t Control = 0;   // PadButton or PadAxis
  int16_t Value = 0;     // axis position
};

struct ConnectedPad {
  int32_t Id = 0;
  std::string Name;
};

}  // namespace torvane
