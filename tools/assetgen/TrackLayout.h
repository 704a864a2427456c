// The one description of the circuit: a centre line of straights and arcs with its widths, the pit
// lane, the pond, the grid and the start line. The ground picture, the target lists and the scenery
// are all placed from it.
#pragma once
#include <vector>

namespace assetgen {

struct TrackSample {
  double X = 0, Z = 0;
  double TX = 0, TZ = 0;  // unit tangent in the driving direction
  double S = 0;           // distance along the centre line from the start of the first piece
  double HalfWidth = 8;
  double Curvature = 0;   // 1 / radius, positive turning left
  int Piece = 0;
};

struct TrackPiece {
  double Length = 0;    // straight: its length; arc: its angle in radians, positive left
  double Radius = 0;    // 0 for a straight
  double HalfWidth = 8;
  bool Kerbs = false;   // red and white kerbs on both edges
  bool Gravel = false;  // a gravel trap outside the corner
  bool TyreWall = false;
};

struct Circle {
  double X = 0, Z = 0, R = 0;
};

struct Rect {
  double X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;
};

struct TrackLayout {
  std::vector<TrackPiece> Pieces;
  std::vector<TrackSample> Centre;  // every half unit round the lap
  double Length = 0;
  std::vector<TrackSample> Pit;     // the pit lane's centre line, entry to exit
  double PitHalfWidth = 4.5;
  Circle Pond;
  Circle Box;                       // the service box in the pit lane
  Rect Paddock;                     // the concrete behind the pit lane, under the pit buildings
  double StartS = 0;                // the start and finish line
  double GroundScale = 2.9;         // texels per world unit
  int GroundSize = 2048;            // texels a side
};

const TrackLayout& Layout();
const TrackSample& SampleAt(double s);  // the centre-line sample nearest to distance s (wrapped)
// Distance from (x, z) to the nearest centre-line sample, with that sample.
double NearestCentre(double x, double z, const TrackSample** sample = nullptr);
double NearestPit(double x, double z, const TrackSample** sample = nullptr);
// How far (x, z) lies outside the asphalt (negative inside it), counting the pit lane and paddock.
double OutsideAsphalt(double x, double z);
// The world point at distance s along the centre line, moved lat to the left.
void PointAt(double s, double lat, double& x, double& z);
double YawAt(double s);  // the game heading of a car driving along the line at s

}  // namespace assetgen
