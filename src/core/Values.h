// Small values passed whole instead of as loose numbers: a colour, a place on the frame, a
// rectangle. Plain aggregates; they include nothing of the game.
#pragma once
#include <cstdint>

namespace torvane {

// Three bytes of colour, as the records keep theirs in their Red, Green and Blue fields.
struct Rgb {
  uint8_t Red = 0, Green = 0, Blue = 0;
  bool operator==(const Rgb&) const = default;
};
// The colour of a record that keeps one (a mesh, a polyline, a label, a screen rectangle).
template <class Record>
constexpr Rgb RgbOf(const Record& r) {
  return {r.Red, r.Green, r.Blue};
}

// A pixel of the frame, 16-bit as labels keep their places.
struct ScreenPoint {
  int16_t X = 0, Y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A rectangle from its corner (X, Y): pixels of a frame or a picture, or twips of a window.
// Whether the far edge is included is the drawing's business (FillRect includes it).
struct Rect {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace torvane
