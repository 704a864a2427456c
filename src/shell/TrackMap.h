// The track map in the bottom-left corner of the race screen (the circuit drawn through its
// checkpoints, the finish line, the service boxes, a dot in each car's colour, the user's larger
// and ringed) and the two gap lines under the lap clock: the time to the car just ahead ("+1.4")
// and to the car just behind ("-0.8"), as the checkpoints measure them.
#pragma once
#include <cstdint>
#include "render/Mod3D.h"

namespace torvane {

// The right-hand column under the lap clock, from the top of the frame: a line kept free for a
// notice, then the gap to the car ahead and the gap to the car behind.
constexpr int16_t noticeLineFromTop = 95, gapAheadFromTop = 110, gapBehindFromTop = 125;

// Where the map stands for the frame size it was placed for, and how the ground maps onto it.
struct TrackMapLayout {
  int32_t X = 0, Y = 0, Width = 0, Height = 0;  // the panel: bottom-left corner and size in pixels
  double Scale = 0;                              // pixels per world unit; 0: nothing to draw
  double OriginX = 0, OriginY = 0;               // the frame point of world (MinX, MinZ)
  double MinX = 0, MinZ = 0;
  float Stroke = 1, Dot = 2;  // radii in pixels: of the road's line and of a car's dot
};

struct TrackMapState {
  bool Shown = true;   // the "Mostra mappa" key switches it
  bool Drawn = false;  // in the frames from now on: shown, with a track, the results table clear
  TrackMapLayout Layout;
  OverlayLayer Still;  // the road, the finish line and the boxes, made when placed
  int16_t hudGapAhead = -1, hudGapBehind = -1;  // labels
};
inline TrackMapState trackMap;
void Reset(TrackMapState& state);

void CreateTrackMap();  // with the HUD: the gap labels, and the map drawn into every frame
void PlaceTrackMap();   // for the frame size and the track, with the HUD
void UpdateTrackMap();  // every render tick, after the results table: the gaps and the map's place
void ToggleTrackMap();
void DrawTrackMap();  // into the frame's overlay, under the text

// A point of the ground (x, z) on the map as placed, kept inside its panel.
struct MapPoint {
  float X = 0, Y = 0;
};
MapPoint MapPointOf(float x, float z);

}  // namespace torvane
