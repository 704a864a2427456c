/*
 * Builds the circuit once, on the first call of Layout, and answers geometry questions about it.
 * Straights and arcs are walked into closely spaced centre-line samples, and the pit lane becomes
 * a second line of samples. Lookups by distance go through SampleAt; lookups by position search a
 * whole line. They all read the same static layout, so the code that builds it must not call them.
 */
#include "TrackLayout.h"
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double step = 0.5;
constexpr double pi = 3.14159265358979323846;

TrackPiece Straight(double length, double halfWidth = 8) { return {length, 0, halfWidth}; }
TrackPiece Arc(double angle, double radius, bool kerbs, bool gravel = false, bool tyres = false,
               double halfWidth = 8) {
  return {angle, radius, halfWidth, kerbs, gravel, tyres};
}

// Drives the pieces one after another from the start point, heading east, turning left for
// positive angles.
std::vector<TrackPiece> Pieces() {
  const double chicane = std::acos(1 - 22.0 / 50);  // two 25-unit arcs jog the line 22 units across
  // Four arcs advance 25 * sin(angle) each, plus the 8-unit straight: about 90.9 units. Taking
  // this off the 190 keeps turn 1 and the sweeper 190 apart, which the lap needs to close.
  const double chicaneForward = 4 * 25 * std::sin(chicane) + 8;
  // Every corner has a gravel trap outside it, so a car that misses one slows before anything hard.
  return {
      Straight(340, 9),                       // the start straight
      Arc(pi / 2, 100, true, true, true),     // turn 1, wide enough for the whole field on lap one
      Straight(190 - chicaneForward),
      Arc(chicane, 25, true, true), Arc(-chicane, 25, true, true), Straight(8), Arc(-chicane, 25, true, true),
      Arc(chicane, 25, true, true),           // the chicane
      Arc(pi / 2, 130, false, true),          // the fast sweeper, the pond outside it
      Straight(170),
      Arc(pi / 2, 40, true, true),
      Straight(140),
      Arc(-pi, 30, true, true, true, 7.5),    // the hairpin
      Straight(60),
      Arc(pi, 50, true, true, true),          // the loop back to the west side
      Straight(240),
      Arc(pi / 2, 60, true, true),            // onto the start straight
  };
}

void Advance(TrackSample& t, const TrackPiece& p, double d) {
  if (p.Radius == 0) {
    t.X += t.TX * d, t.Z += t.TZ * d;
    return;
  }
  // The exact arc formulas move the point, so the step size adds no error beyond rounding. X and Z
  // need the old tangent, so the new one is stored last.
  const double k = (p.Length > 0 ? 1 : -1) / p.Radius, a = d * k;
  const double nx = std::cos(a) * t.TX - std::sin(a) * t.TZ, nz = std::sin(a) * t.TX + std::cos(a) * t.TZ;
  t.X += (std::sin(a) * t.TX - (1 - std::cos(a)) * t.TZ) / k;
  t.Z += (std::sin(a) * t.TZ + (1 - std::cos(a)) * t.TX) / k;
  t.TX = nx, t.TZ = nz;
}

// Width changes blend over 40 units instead of stepping at a piece's end.
void SmoothWidths(std::vector<TrackSample>& line) {
  const int n = int(line.size()), half = 40;
  // The means go to a separate array because later samples still need their neighbours' unsmoothed
  // widths. The index wraps, blending the lap's end into its start, and needs at least 40 samples.
  std::vector<double> w(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int k = -half; k <= half; ++k) sum += line[size_t((i + k + n) % n)].HalfWidth;
    w[size_t(i)] = sum / (2 * half + 1);
  }
  for (int i = 0; i < n; ++i) line[size_t(i)].HalfWidth = w[size_t(i)];
}

std::vector<TrackSample> SampleCentre(const std::vector<TrackPiece>& pieces, double& length) {
  std::vector<TrackSample> out;
  TrackSample t;
  t.X = 160, t.Z = 200, t.TX = 1, t.TZ = 0;
  double s = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const TrackPiece& p = pieces[i];
    const double len = p.Radius == 0 ? p.Length : std::fabs(p.Length) * p.Radius;
    // Steps stretch to fit the piece: turn 1 is 157.08 long and gets 314 steps of about 0.50025.
    // The end point is left to the next piece, so none is doubled.
    const int n = int(std::lround(len / step));
    for (int k = 0; k < n; ++k) {
      TrackSample c = t;
      c.S = s, c.HalfWidth = p.HalfWidth, c.Piece = int(i);
      c.Curvature = p.Radius == 0 ? 0 : (p.Length > 0 ? 1 : -1) / p.Radius;
      out.push_back(c);
      Advance(t, p, len / n);
      s += len / n;
    }
  }
  // The margin only absorbs rounding; a straight lengthened on its own trips this.
  if (std::hypot(t.X - 160, t.Z - 200) > 0.01) throw std::runtime_error("the track centre line does not close");
  length = s;
  SmoothWidths(out);
  return out;
}

// The pit lane: a smoothed polyline beside the start straight, resampled every half unit.
std::vector<TrackSample> SamplePit() {
  std::vector<std::pair<double, double>> pts = {{158, 198}, {186, 187}, {210, 177}, {400, 177},
                                                {424, 187}, {452, 198}};
  // Each pass keeps both end points and doubles the count, so 6 points become 96.
  for (int it = 0; it < 4; ++it) {  // corner cutting smooths the entry and exit curves
    std::vector<std::pair<double, double>> next = {pts.front()};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      auto [ax, az] = pts[i];
      auto [bx, bz] = pts[i + 1];
      next.push_back({0.75 * ax + 0.25 * bx, 0.75 * az + 0.25 * bz});
      next.push_back({0.25 * ax + 0.75 * bx, 0.25 * az + 0.75 * bz});
    }
    next.push_back(pts.back());
    pts = next;
  }
  std::vector<TrackSample> out;
  double s = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const double dx = pts[i + 1].first - pts[i].first, dz = pts[i + 1].second - pts[i].second;
    const double len = std::hypot(dx, dz);
    for (double d = 0; d < len; d += step) {
      TrackSample c;
      c.X = pts[i].first + dx * d / len, c.Z = pts[i].second + dz * d / len;
      c.TX = dx / len, c.TZ = dz / len, c.S = s + d, c.HalfWidth = 4.5;
      out.push_back(c);
    }
    s += len;
  }
  return out;
}

TrackLayout Build() {
  TrackLayout t;
  t.Pieces = Pieces();
  t.Centre = SampleCentre(t.Pieces, t.Length);
  t.Pit = SamplePit();
  t.Pond = {604, 624, 28};
  t.Box = {300, 177, 4};
  t.Paddock = {196, 136, 414, 174};
  t.StartS = 280;
  return t;
}

// Compares squared distances and takes one root at the end. The line must not be empty; on a tie
// the earlier sample wins.
double Nearest(const std::vector<TrackSample>& line, double x, double z, const TrackSample** sample) {
  double best = 1e18;
  const TrackSample* found = &line.front();
  for (const TrackSample& c : line) {
    const double d = (c.X - x) * (c.X - x) + (c.Z - z) * (c.Z - z);
    if (d < best) best = d, found = &c;
  }
  if (sample) *sample = found;
  return std::sqrt(best);
}

}  // namespace

const TrackLayout& Layout() {
  static const TrackLayout layout = Build();
  return layout;
}

const TrackSample& SampleAt(double s) {
  const TrackLayout& t = Layout();
  s = std::fmod(s, t.Length);
  if (s < 0) s += t.Length;
  // Samples are nearly evenly spaced, so the share of the lap gives the index. Close to the full
  // length it can round up to the sample count, which the modulo turns into 0.
  size_t i = size_t(std::lround(s / t.Length * double(t.Centre.size())));
  return t.Centre[i % t.Centre.size()];
}

double NearestCentre(double x, double z, const TrackSample** sample) {
  return Nearest(Layout().Centre, x, z, sample);
}

double NearestPit(double x, double z, const TrackSample** sample) { return Nearest(Layout().Pit, x, z, sample); }

double OutsideAsphalt(double x, double z) {
  const TrackSample* c = nullptr;
  const double onTrack = NearestCentre(x, z, &c) - c->HalfWidth;
  const Rect& p = Layout().Paddock;
  // The largest of the four side distances is negative only inside: (300, 150) gives -14, from the
  // Z0 side. Beyond a corner it is the larger offset, not the diagonal.
  const double paddock = std::max(std::max(p.X0 - x, x - p.X1), std::max(p.Z0 - z, z - p.Z1));
  return std::min(std::min(onTrack, NearestPit(x, z) - Layout().PitHalfWidth), paddock);
}

void PointAt(double s, double lat, double& x, double& z) {
  const TrackSample& c = SampleAt(s);
  // (-TZ, TX) is the tangent turned a quarter left: heading east, a lat of 4 adds 4 to Z.
  x = c.X - c.TZ * lat;
  z = c.Z + c.TX * lat;
}

double YawAt(double s) {
  const TrackSample& c = SampleAt(s);
  // Yaw 0 faces +Z, and driving east gives -pi / 2.
  return std::atan2(-c.TX, c.TZ);
}

}  // namespace assetgen
