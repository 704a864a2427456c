/*
 * Paints the circuit's ground picture texel by texel and writes it as a bitmap. NearestField first
 * tags the texels around the centre line and the pit line with a nearby sample, while MarkEdges
 * tags the centre-line samples with kerbs and gravel. WriteGround then lays the surfaces over one
 * another, with Cover softening the edges of road, kerb, gravel and pond, and paints the infield
 * name and the tree shadows on top. RunOffReach works from the same marks and sizes, so a change
 * to gravel or kerbs moves both the picture and the reach it reports.
 */
#include "TrackGround.h"
#include <algorithm>
#include <cmath>
#include "ArtUtil.h"
#include "TrackLayout.h"
#include "TrackPlan.h"

namespace assetgen {

namespace {

// Per texel: the distance to the nearest sample of a line and that sample's index.
struct Field {
  // Squared distance in world units, 1e12 where no sample came near.
  std::vector<float> Dist2;
  // -1 where no sample came near; callers test this before using it as an index.
  std::vector<int32_t> Index;
};

// Each sample stamps a square of texels around itself and takes those it is nearer to than the
// samples before it. A texel within reach of the line gets its true nearest sample; in the corners
// of a square, farther out than reach, the tag may be a sample that is not the nearest.
Field NearestField(const std::vector<TrackSample>& line, double reach) {
  const TrackLayout& t = Layout();
  const int n = t.GroundSize;
  const double s = t.GroundScale;
  Field f;
  f.Dist2.assign(size_t(n) * n, 1e12f);
  f.Index.assign(size_t(n) * n, -1);
  for (size_t i = 0; i < line.size(); ++i) {
    const TrackSample& c = line[i];
    const int u0 = std::max(0, int((c.X - reach) * s)), u1 = std::min(n - 1, int((c.X + reach) * s));
    const int v0 = std::max(0, int((c.Z - reach) * s)), v1 = std::min(n - 1, int((c.Z + reach) * s));
    for (int v = v0; v <= v1; ++v) {
      const double dz = (v + 0.5) / s - c.Z;
      for (int u = u0; u <= u1; ++u) {
        const double dx = (u + 0.5) / s - c.X;
        const float d2 = float(dx * dx + dz * dz);
        const size_t k = size_t(v) * n + u;
        if (d2 < f.Dist2[k]) f.Dist2[k] = d2, f.Index[k] = int32_t(i);
      }
    }
  }
  return f;
}

// Which side of each centre-line sample carries a gravel trap (+1 left, -1 right, 0 none), how deep
// the trap reaches there (0..1, tapering at its ends), and whether the edges carry kerbs. Both
// reach a little past the corner that owns them.
struct EdgeMarks {
  std::vector<int8_t> GravelSide;
  std::vector<float> GravelDepth;
  std::vector<uint8_t> Kerb;
};

EdgeMarks MarkEdges() {
  const TrackLayout& t = Layout();
  const int n = int(t.Centre.size());
  EdgeMarks m{std::vector<int8_t>(size_t(n), 0), std::vector<float>(size_t(n), 0), std::vector<uint8_t>(size_t(n), 0)};
  for (int i = 0; i < n; ++i) {
    const TrackSample& c = t.Centre[size_t(i)];
    const TrackPiece& p = t.Pieces[size_t(c.Piece)];
    if (p.Kerbs)
      for (int k = -12; k <= 12; ++k) m.Kerb[size_t((i + k + n) % n)] = 1;
    // A trap is laid once per piece, from the piece's first sample, because the loop below already
    // spans the whole arc.
    const bool first = i == 0 || t.Centre[size_t(i - 1)].Piece != c.Piece;
    if (p.Gravel && first) {
      // Length is used as an angle here, so times the radius it gives the arc, counted in samples
      // half a unit apart: 1.5 at radius 40 is 60 units, or 120 samples.
      const int len = int(std::lround((std::fabs(p.Length) * p.Radius) / 0.5));
      for (int k = -20; k <= len + 90; ++k) {
        const size_t at = size_t((i + k + n) % n);
        m.GravelSide[at] = int8_t(c.Curvature > 0 ? -1 : 1);
        // The second SmoothStep has its edges swapped, so it falls from 1 at len + 30 to 0 at len
        // + 90. Where two traps overlap the deeper one counts, but the side is that of the later
        // corner.
        m.GravelDepth[at] = std::max(m.GravelDepth[at], SmoothStep(-20, 20, float(k)) * SmoothStep(len + 90, len + 30, float(k)));
      }
    }
  }
  return m;
}

// The gravel begins gravelGap beyond the edge and reaches gravelDepth further at its deepest.
constexpr double gravelGap = 3, gravelDepth = 21, kerbWidth = 1.5;

// Coverage of a texel by a shape whose edge lies inside units away (negative outside).
float Cover(double inside) { return Clamp01(float(0.5 + inside * Layout().GroundScale)); }

Rgb Grass(double x, double z, int u, int v) {
  const bool light = (int(std::floor(x / 9)) & 1) != 0;  // mowing stripes
  Rgb c = light ? Rgb{72, 136, 50} : Rgb{64, 126, 45};
  const float patch = Fbm(float(x / 40), float(z / 40), 3, 11) - 0.5f;
  const float grain = Hash01(u, v, 12) - 0.5f;
  return Scale(c, 1 + patch * 0.25f + grain * 0.12f);
}

Rgb Asphalt(double x, double z, int u, int v) {
  const float patch = Fbm(float(x / 25), float(z / 25), 3, 21) - 0.5f;
  const float grain = Hash01(u, v, 22) - 0.5f;
  const float g = 86 + patch * 14 + grain * 14;
  return {g, g + 1, g + 4};
}

Rgb Gravel(int u, int v) {
  const float grain = Hash01(u, v, 31);
  Rgb c{196, 178, 138};
  if (grain > 0.85f) c = {160, 144, 112};
  if (grain < 0.08f) c = {224, 212, 184};
  return c;
}

Rgb Concrete(double x, double z, int u, int v) {
  const float grain = Hash01(u, v, 41) - 0.5f;
  // fmod keeps the sign of x - 196, so the slab pattern holds only from x = 196 and z = 136
  // upward; below that the test is true throughout. At x = 204.1 the remainder is 0.1, a seam.
  const bool seam = std::fmod(x - 196, 8) < 0.3 || std::fmod(z - 136, 8) < 0.3;
  const float g = (seam ? 118 : 150) + grain * 10;
  return {g, g, g - 4};
}

const Rgb white{238, 238, 232}, kerbRed{206, 34, 30}, yellow{236, 200, 20};

// The start and finish line, a band of chequers, and the grid boxes behind it.
Rgb StartMarks(Rgb c, double along, double lat) {
  if (along >= -0.5 && along < 0.5) return white;
  if (along >= 0.5 && along < 2.5) {
    const bool dark = ((int(std::floor(along - 0.5)) + int(std::floor(lat + 20))) & 1) != 0;
    return dark ? Rgb{30, 30, 32} : white;
  }
  for (const GridSlot& g : GridSlots()) {
    // a is how far the texel lies ahead of the slot, b how far to its side. The box is a front bar
    // and two short sides, open at the back: a = 3, b = 1 is white, a = 2, b = 1 is road.
    const double a = along + Layout().StartS - g.S, b = lat - g.Lat;
    if (a >= 2.9 && a < 3.25 && std::fabs(b) < 1.9) return white;
    if (std::fabs(b) >= 1.55 && std::fabs(b) < 1.9 && a >= 1.2 && a < 3.25) return white;
  }
  return c;
}

// Layers go from the outside in, gravel, kerb, then road, so the road's edge covers what lies
// beneath. The smaller of two edge distances makes a band: with a half-width of 6 and full depth,
// gravel runs from 9 to 30 units off the centre line. The kerb starts 0.2 inside the road edge so
// that no grass shows between them.
Rgb TrackTexel(Rgb c, double x, double z, int u, int v, const TrackSample& s, const EdgeMarks& marks,
               size_t index) {
  const double dx = x - s.X, dz = z - s.Z;
  const double lat = -dx * s.TZ + dz * s.TX, d = std::fabs(lat), hw = s.HalfWidth;
  if (marks.GravelSide[index] != 0 && lat * marks.GravelSide[index] > 0)
    c = Mix(c, Gravel(u, v),
            Cover(std::min(d - hw - gravelGap, hw + gravelGap + gravelDepth * marks.GravelDepth[index] - d)));
  if (marks.Kerb[index]) {
    const Rgb kerb = (int(std::floor(s.S / 2)) & 1) ? white : kerbRed;
    c = Mix(c, kerb, Cover(std::min(d - hw + 0.2, hw + kerbWidth - d)));
  }
  Rgb road = Asphalt(x, z, u, v);
  road = Mix(road, white, Cover(std::min(d - (hw - 0.9), hw - 0.35 - d)));
  // Distance past the start line, taken along the sample's tangent. It is not wrapped at the end
  // of the lap, and the window below must reach back past the last grid slot.
  double along = s.S + dx * s.TX + dz * s.TZ - Layout().StartS;
  if (along > -270 && along < 10) road = StartMarks(road, along, lat);
  return Mix(c, road, Cover(hw - d));
}

Rgb PitTexel(Rgb c, double x, double z, int u, int v, const TrackSample& s) {
  const double lat = -(x - s.X) * s.TZ + (z - s.Z) * s.TX, d = std::fabs(lat), hw = Layout().PitHalfWidth;
  Rgb road = Scale(Asphalt(x, z, u, v), 1.06f);
  road = Mix(road, white, Cover(std::min(d - (hw - 0.7), hw - 0.3 - d)));
  const Circle& b = Layout().Box;
  const double bx = std::fabs(x - b.X), bz = std::fabs(z - b.Z);
  if (bx < 3.6 && bz < 2.7) {
    road = Mix(road, yellow, 0.18f);
    // The border is 0.35 wide. Since bx and bz are absolute, the one diagonal is mirrored into a
    // cross, which meets the corners because 2.7 * 1.2 = 3.24.
    if (bx > 3.25 || bz > 2.35 || std::fabs(bx - bz * 1.2) < 0.2) road = yellow;
  }
  return Mix(c, road, Cover(hw - d));
}

Rgb PondTexel(Rgb c, double x, double z, int u, int v) {
  const Circle& p = Layout().Pond;
  const double r = std::hypot(x - p.X, z - p.Z);
  // The margin of 3 must stay beyond the bank's edge at R + 2 plus its soft half texel, or the
  // bank would be cut off hard.
  if (r > p.R + 3) return c;
  const float depth = Clamp01(float((p.R - r) / p.R));
  const float ripple = Fbm(float(x / 6), float(z / 6), 2, 51) - 0.5f;
  Rgb water = Mix(Rgb{70, 132, 176}, Rgb{26, 62, 122}, depth);
  water = Scale(water, 1 + ripple * 0.2f + (Hash01(u, v, 52) - 0.5f) * 0.05f);
  c = Mix(c, Rgb{142, 124, 86}, Cover(p.R + 2 - r));  // a muddy bank
  return Mix(c, water, Cover(p.R - r));
}

}  // namespace

// The marks are built on the first call and kept, so the layout must be final by then. Side is +1
// for left and -1 for right, as in GravelSide. With a half-width of 6, a kerb gives 7.5 and a trap
// at depth 0.5 gives 6 + 3 + 10.5 = 19.5.
double RunOffReach(double s, int side) {
  static const EdgeMarks marks = MarkEdges();
  const TrackSample& c = SampleAt(s);
  // Needs SampleAt to return a reference into Layout().Centre itself; the address of a copy would
  // give a meaningless index.
  const size_t i = size_t(&c - Layout().Centre.data());
  double reach = c.HalfWidth + (marks.Kerb[i] ? kerbWidth : 0);
  if (marks.GravelSide[i] == side && marks.GravelDepth[i] > 0)
    reach = std::max(reach, c.HalfWidth + gravelGap + gravelDepth * double(marks.GravelDepth[i]));
  return reach;
}

// A soft shadow a little to the north-east of each tree, where the afternoon sun throws it.
void PaintShadows(Image& img, const std::vector<Circle>& shadows) {
  const TrackLayout& t = Layout();
  for (const Circle& c : shadows) {
    const double cx = c.X + 0.8, cz = c.Z + 0.8, r = c.R * 1.1;
    for (int v = int((cz - r - 1) * t.GroundScale); v <= int((cz + r + 1) * t.GroundScale); ++v)
      for (int u = int((cx - r - 1) * t.GroundScale); u <= int((cx + r + 1) * t.GroundScale); ++u) {
        if (u < 0 || v < 0 || u >= img.Width || v >= img.Height) continue;
        const double d = std::hypot((u + 0.5) / t.GroundScale - cx, (v + 0.5) / t.GroundScale - cz);
        // Full darkness holds out to 0.55 of the radius and fades to nothing at the rim.
        // Overlapping shadows multiply: two cores leave 0.62 * 0.62, about 0.38 of the colour.
        const float dark = 0.38f * SmoothStep(float(r), float(r * 0.55), float(d));
        if (dark <= 0) continue;
        const int y = img.Height - 1 - v;
        SetPixel(img, u, y, Scale(GetPixel(img, u, y), 1 - dark));
      }
  }
}

// The circuit's name mown into the infield grass, upright as the fixed camera above the infield
// sees it (looking along heading 2.4), its letters a lighter cut of green.
void PaintInfieldName(Image& img) {
  const TrackLayout& t = Layout();
  const Mask m = TextMask("TORVANE", 160, 0, 8, 4);
  const double cx = 222, cz = 262, texelsPerUnit = 8.0;  // mask pixels per world unit
  const double upX = -std::sin(2.4), upZ = std::cos(2.4), readX = upZ, readZ = -upX;  // the camera's ahead and right
  // Half the diagonal, so the square scanned below holds the text at whatever angle it is turned.
  const double halfW = m.Width / texelsPerUnit / 2, halfH = m.Height / texelsPerUnit / 2, reach = std::hypot(halfW, halfH);
  for (int v = int((cz - reach) * t.GroundScale); v <= int((cz + reach) * t.GroundScale); ++v)
    for (int u = int((cx - reach) * t.GroundScale); u <= int((cx + reach) * t.GroundScale); ++u) {
      const double x = (u + 0.5) / t.GroundScale - cx, z = (v + 0.5) / t.GroundScale - cz;
      // Projects the texel onto the reading direction and the up direction to find its mask pixel.
      // Mask rows count downward from the top, hence halfH minus the height; the centre of the
      // text falls on the middle of the mask.
      const int mx = int(std::floor((x * readX + z * readZ + halfW) * texelsPerUnit));
      const int my = int(std::floor((halfH - (x * upX + z * upZ)) * texelsPerUnit));
      const float a = MaskAt(m, mx, my);
      const int y = img.Height - 1 - v;
      if (a > 0) SetPixel(img, u, y, Mix(GetPixel(img, u, y), Scale(GetPixel(img, u, y), 1.35f), a));
    }
}

void WriteGround(const std::string& path, const std::vector<Circle>& shadows) {
  const TrackLayout& t = Layout();
  const int n = t.GroundSize;
  // The reach must cover what is painted from each line: for the track, the half-width plus 24 of
  // gap and gravel, so 36 allows half-widths up to 12.
  const Field main = NearestField(t.Centre, 36), pit = NearestField(t.Pit, 8);
  const EdgeMarks marks = MarkEdges();
  Image img = MakeImage(n, n);
  for (int v = 0; v < n; ++v)
    for (int u = 0; u < n; ++u) {
      const double x = (u + 0.5) / t.GroundScale, z = (v + 0.5) / t.GroundScale;
      const size_t k = size_t(v) * n + u;
      Rgb c = Grass(x, z, u, v);
      const Rect& pd = t.Paddock;
      if (x >= pd.X0 && x < pd.X1 && z >= pd.Z0 && z < pd.Z1) c = Concrete(x, z, u, v);
      // The pit lane goes down before the track, so that the track's road covers it where the two
      // meet.
      if (pit.Index[k] >= 0) c = PitTexel(c, x, z, u, v, t.Pit[size_t(pit.Index[k])]);
      if (main.Index[k] >= 0)
        c = TrackTexel(c, x, z, u, v, t.Centre[size_t(main.Index[k])], marks, size_t(main.Index[k]));
      c = PondTexel(c, x, z, u, v);
      SetPixel(img, u, n - 1 - v, c);  // texel row v is picture row v from the bottom
    }
  // The name comes before the shadows, so that a shadow falling on a letter darkens it too.
  PaintInfieldName(img);
  PaintShadows(img, shadows);
  WriteBmp(path, img);
}

}  // namespace assetgen
