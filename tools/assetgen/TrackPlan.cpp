#include "TrackPlan.h"
#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

struct Target {
  double S = 0, Lat = 0, R = 0;
  double AltLat = 0;  // the other line through the corner
};

Circle ToCircle(double s, double lat, double r) {
  Circle c;
  PointAt(s, lat, c.X, c.Z);
  c.R = r;
  return c;
}

// Each circle spans the whole width of the track, kerbs and run-off edge too, so a car anywhere on
// the tarmac passes it.
constexpr double checkpointMargin = 8;

// Where a corner is usually taken wrong, the alternative circle stands: over the inside grass
// before the apex, where a car cuts the corner, and out in the gravel from the apex on, where a
// car that came in too fast runs wide; in the chicane, whose arcs are too short to run wide in, on the inside,
// where a car straight-lines it. Either circle lies wholly off the tarmac's middle, so a car on
// its line always meets the checkpoint's own circle first.
double AltLateral(const TrackPiece& p, int k, int n, double r) {
  const double inside = p.Length > 0 ? 1 : -1;  // left of the centre line in a left turn
  const bool chicane = p.Radius < 30 && std::fabs(p.Length) < 1.2;
  const double across = p.HalfWidth + r - checkpointMargin + 4;
  return chicane || 2 * k < n ? inside * across : -inside * (across + 4);
}

// Straights get a checkpoint every 110 units or less; corners one per 0.5 radians or less, so that
// the line from one to the next keeps to the asphalt. Each piece ends with one.
std::vector<Target> Targets() {
  const TrackLayout& t = Layout();
  std::vector<Target> out;
  double s = 0;
  for (const TrackPiece& p : t.Pieces) {
    const bool arc = p.Radius != 0;
    const double len = arc ? std::fabs(p.Length) * p.Radius : p.Length;
    const double spacing = 110;
    // A short straight between two arcs needs none of its own.
    const int n = !arc && len < 20 ? 0 : std::max(1, int(std::ceil(arc ? std::fabs(p.Length) / 0.5 : len / spacing)));
    for (int k = 1; k <= n; ++k) {
      Target g;
      g.S = s + len * k / n;
      g.R = SampleAt(g.S).HalfWidth + checkpointMargin;
      if (arc) g.AltLat = AltLateral(p, k, n, g.R);
      out.push_back(g);
    }
    s += len;
  }
  // Begin the list with the first checkpoint past the start line.
  auto first = std::find_if(out.begin(), out.end(), [&](const Target& g) { return g.S > t.StartS + 5; });
  std::rotate(out.begin(), first, out.end());
  return out;
}

}  // namespace

const std::vector<GridSlot>& GridSlots() {
  static const std::vector<GridSlot> slots = [] {
    std::vector<GridSlot> v;
    // A long way apart, staggered: with no thought for one another the drivers would pile into
    // the first slow corner three abreast; this way the field strings out before it.
    for (int k = 0; k < 6; ++k) v.push_back({Layout().StartS - 8 - 53.0 * k, k % 2 == 0 ? 4.0 : -4.0});
    return v;
  }();
  return slots;
}

std::vector<Circle> Checkpoints() {
  std::vector<Circle> out;
  for (const Target& g : Targets()) out.push_back(ToCircle(g.S, g.Lat, g.R));
  return out;
}

std::vector<Circle> AltCheckpoints() {
  std::vector<Circle> out;
  for (const Target& g : Targets()) out.push_back(ToCircle(g.S, g.AltLat, g.R));
  return out;
}

// A greedy cover of the grass by circles: candidates on a grid, each as large as its clearance
// from the asphalt (kerbs included) and the pond allows, largest first, each kept only where no
// kept circle already covers its centre.
std::vector<Circle> GrassCircles() {
  const TrackLayout& t = Layout();
  const double world = t.GroundSize / t.GroundScale, kerb = 1.7;
  std::vector<Circle> candidates;
  for (double z = 8; z < world - 8; z += 5)
    for (double x = 8; x < world - 8; x += 5) {
      const double pond = std::hypot(x - t.Pond.X, z - t.Pond.Z) - t.Pond.R - 2.5;
      const double r = std::min({OutsideAsphalt(x, z) - kerb, pond, 40.0, x - 6, z - 6, world - 6 - x, world - 6 - z});
      if (r >= 2) candidates.push_back({x, z, r});
    }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Circle& a, const Circle& b) { return a.R > b.R; });
  std::vector<Circle> kept;
  for (const Circle& c : candidates) {
    bool covered = false;
    for (const Circle& k : kept)
      if (std::hypot(c.X - k.X, c.Z - k.Z) < k.R * 0.9) {
        covered = true;
        break;
      }
    if (!covered) kept.push_back(c);
  }
  return kept;
}

std::vector<Circle> WaterCircles() {
  const Circle& p = Layout().Pond;
  return {{p.X, p.Z, p.R - 0.5}};
}

}  // namespace assetgen
