// Ground and sky casting, of one column band or of the pool's shared frame. Everything that
// depends only on the row or only on the column is worked out once; rows are walked inside blocks
// of neighbouring columns so that the texel reads of one row stay close together. Every pixel keeps
// the exact arithmetic of the rules (double sums of float products, rounding half to even), so the
// bytes do not change.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>
#include "render/RenderInternal.h"
#include "render/Camera.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvane {

namespace {

constexpr int32_t blockColumns = 64;  // wide enough that a row of the block fills whole cache lines
constexpr int32_t maxTaps = 14;       // rowFilter never exceeds 14
constexpr int32_t border = maxTaps + 1;  // the anisotropic filter keeps its taps inside the picture

// Nearest integer, halves to even; INT32_MIN for anything outside the 32-bit range (never a
// texel). The processor's conversion rounds exactly so in its default mode.
inline int32_t RoundOrMin(double v) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(v));
#else
  double r = std::nearbyint(v);
  return r >= -2147483648.0 && r < 2147483648.0 ? int32_t(r) : std::numeric_limits<int32_t>::min();
#endif
}

struct PicView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0;
  size_t Stride = 0;
};

// A picture whose storage does not hold the size recorded for it is treated as missing.
PicView ViewOf(const BITMAP& header, const PicArray2D& pic) {
  if (!PicHolds(pic, header.bmWidth, header.bmHeight)) return {};
  return {PicData(pic), header.bmWidth, header.bmHeight, PicStride(header.bmWidth)};
}

inline void Put(uint8_t* px, const uint8_t* src) {
  px[0] = src[0];
  px[1] = src[1];
  px[2] = src[2];
}

// Three channels in 16-bit lanes of one word: blue bits 0-15, red 16-31, green 32-47. Tent sums
// reach at most 225 x 255, so the lanes never carry into each other.
inline uint64_t Spread(const uint8_t* texel) {
  uint32_t x;
  std::memcpy(&x, texel, 4);  // the fourth byte lies inside the picture: taps keep off its edge
  return uint64_t(x & 0x00FF00FFu) | uint64_t(x & 0x0000FF00u) << 24;
}

// Exact division of a lane (below 2^16) by a divisor of at most 225: (x * M) >> 32.
inline uint8_t DivideLane(uint64_t sum, int shift, uint64_t magic) {
  return uint8_t((((sum >> shift) & 0xFFFF) * magic) >> 32);
}
inline uint64_t Reciprocal(uint32_t divisor) { return (uint64_t(1) << 32) / divisor + 1; }

struct Scene {
  int variant;
  PicView sky, ground, smooth;
  double camX, camZ, cosYaw, sinYaw, scale;
  bool anyGround;  // variant 2 needs a picture wider and higher than its two borders
};

struct ColumnSetup {
  float Lat;
  uint32_t SkyByte;
};
// Texel offsets of the anisotropic taps of one column. The rounding of u + du depends on the
// parity of u when du ends in exactly .5, so each tap has one offset per parity of (u, v).
struct ColumnTaps {
  int32_t Plus[4][maxTaps + 1], Minus[4][maxTaps + 1];  // byte offsets from the centre texel
};

int32_t NearestOffset(int32_t parity, float d) { return RoundOrMin(double(parity) + double(d)) - parity; }

// t x S + (1 - t) x G in doubles is exact when t is 0 or at least 2^-22 (t a float in [0, 1]):
// every product and the sum then fit the 53 bits. Its floor is then G + floor(t x (S - G)),
// with t = Mantissa / 2^Shift an integer multiply and an arithmetic shift.
void SetUpBlend(float t, RowSetup& row) {
  row.ExactBlend = false;
  if (!(t == 0 || (t >= 0x1p-22f && t <= 1))) return;
  int exponent;
  float fraction = std::frexp(t, &exponent);  // t = fraction x 2^exponent, fraction in [0.5, 1)
  row.Mantissa = int64_t(std::ldexp(fraction, 24));
  row.Shift = 24 - exponent;
  row.ExactBlend = true;
}

void SetUpRow(const Scene& s, int32_t k, RowSetup& row) {
  const size_t r = size_t(k + renderWork.rowBase);
  row.Ground = renderWork.rowAngle[r] < -0.01 && s.anyGround;
  row.Sky = s.sky.Bits
                ? s.sky.Bits + size_t(RoundOrMin(double(k) / render.frameHeight * (s.sky.Height - 1))) * s.sky.Stride
                : nullptr;
  if (!row.Ground) return;
  row.A = s.camX - s.sinYaw * renderWork.rowGround[r];
  row.B = s.cosYaw * renderWork.rowGround[r] + s.camZ;
  row.Slant = renderWork.rowSlant[r];
  float f = renderWork.rowFilter[r];
  row.T = f;
  row.Keep = 1 - double(f);
  SetUpBlend(f, row);
  row.Taps = f >= 1 ? std::min(int32_t(std::floor(f)), maxTaps) : 0;
  row.Mode = row.Taps >= 1 ? 2 : f > 0.3f ? 1 : 0;  // compared as stored: exactly 0.3 is the centre alone
  if (row.Mode == 1) {
    uint64_t b = uint64_t(RoundOrMin(double(f) / 0.03));
    row.CentreWeight = 2 * (50 - b);
    row.SideWeight = b;
    row.Magic = Reciprocal(100);
  } else if (row.Mode == 2) {
    row.Magic = Reciprocal(uint32_t((row.Taps + 1) * (row.Taps + 1)));
  }
}

void SetUpColumn(const Scene& s, int32_t x, ColumnSetup& col, ColumnTaps& taps) {
  int32_t skyColumn = ((renderWork.skyOffset + x) % 820 + 820) % 820;
  if (s.sky.Bits && skyColumn >= s.sky.Width) skyColumn %= s.sky.Width;  // a narrow sky repeats
  col.SkyByte = uint32_t(skyColumn) * 3;
  col.Lat = float((double(x) - render.centerX) / camera.Zoom);
  if (s.variant != 2) return;
  double a = std::atan(double(col.Lat)) + camera.camYaw;
  float stepU = float(s.sinYaw * std::sin(a)), stepV = float(s.cosYaw * std::cos(a));
  // A zoom of 0 (the console allows it) leaves the centre column without a direction.
  if (!std::isfinite(stepU) || !std::isfinite(stepV)) stepU = stepV = 0;
  const int32_t stride = int32_t(s.ground.Stride);
  for (int32_t l = 1; l <= maxTaps; ++l) {
    float du = float(double(stepU) * l), dv = float(double(stepV) * l);
    for (int32_t p = 0; p < 4; ++p) {
      int32_t pu = p & 1, pv = p >> 1;
      taps.Plus[p][l] = NearestOffset(pv, dv) * stride + NearestOffset(pu, du) * 3;
      taps.Minus[p][l] = NearestOffset(pv, -dv) * stride + NearestOffset(pu, -du) * 3;
    }
  }
}

// Where the ground texel of one pixel lies, by the variant's bounds: its byte offset in the
// picture, or -1 where the sky shows instead. Its neighbours' texels are then fetched together,
// so that their cache misses overlap.
template <int Variant>
inline std::ptrdiff_t TexelAt(const Scene& s, const RowSetup& row, const ColumnSetup& col, int32_t& parity) {
  float m = col.Lat * row.Slant;  // a float product, as stored
  int32_t u = RoundOrMin((row.A + s.cosYaw * double(m)) * s.scale);
  int32_t v = RoundOrMin((row.B + s.sinYaw * double(m)) * s.scale);
  const PicView& g = s.ground;
  if constexpr (Variant != 2) {
    if (uint32_t(u) >= uint32_t(g.Width) || uint32_t(v) >= uint32_t(g.Height)) return -1;
  } else {
    if (uint32_t(u) - uint32_t(border) >= uint32_t(g.Width - 2 * border) ||
        uint32_t(v) - uint32_t(border) >= uint32_t(g.Height - 2 * border))
      return -1;
    parity = (u & 1) | (v & 1) << 1;
  }
  return std::ptrdiff_t(size_t(v) * g.Stride + size_t(u) * 3);
}

// The ground pixel from its texel, by the variant's rule.
template <int Variant>
inline void GroundPixel(const Scene& s, const RowSetup& row, const ColumnTaps& taps, std::ptrdiff_t at,
                        int32_t parity, uint8_t* px) {
  const uint8_t* G = s.ground.Bits + at;
  if constexpr (Variant == 0) {
    Put(px, G);
  } else if constexpr (Variant == 1) {
    const uint8_t* S = s.smooth.Bits + at;
    if (row.ExactBlend) {
      for (int c = 0; c < 3; ++c) px[c] = uint8_t(G[c] + ((row.Mantissa * (int32_t(S[c]) - G[c])) >> row.Shift));
    } else {
      for (int c = 0; c < 3; ++c) px[c] = uint8_t(int32_t(row.T * S[c] + row.Keep * G[c]));
    }
  } else {
    if (row.Mode == 0) {
      Put(px, G);
      return;
    }
    const int32_t* plus = taps.Plus[parity];
    const int32_t* minus = taps.Minus[parity];
    uint64_t sum;
    if (row.Mode == 1) {
      sum = row.CentreWeight * Spread(G) + row.SideWeight * (Spread(G + minus[1]) + Spread(G + plus[1]));
    } else {
      const int32_t n = row.Taps;
      sum = uint64_t(n + 1) * Spread(G);
      for (int32_t l = 1; l <= n; ++l) sum += uint64_t(n + 1 - l) * (Spread(G + minus[l]) + Spread(G + plus[l]));
    }
    px[0] = DivideLane(sum, 0, row.Magic);
    px[1] = DivideLane(sum, 32, row.Magic);
    px[2] = DivideLane(sum, 16, row.Magic);
  }
}

// The depth reset goes straight to memory where it can: nothing reads those depths until the
// triangles, and the frame is far larger than the caches.
inline void ResetDepths(float* depth, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i < count && (reinterpret_cast<uintptr_t>(depth + i) & 15) != 0; ++i) depth[i] = depthReset;
  const __m128 reset = _mm_set1_ps(depthReset);
  for (; i + 4 <= count; i += 4) _mm_stream_ps(depth + i, reset);
#endif
  for (; i < count; ++i) depth[i] = depthReset;
}

// A row of a block goes to the frame as its depths do, straight to memory: the frame is far
// larger than the caches, and a line not read first halves the traffic. The bytes before the
// first and after the last 16-byte boundary are stored as usual.
inline void StreamBytes(uint8_t* out, const uint8_t* from, int32_t bytes) {
  int32_t i = 0;
#if defined(__SSE2__)
  int32_t head = int32_t((16 - (reinterpret_cast<uintptr_t>(out) & 15)) & 15);
  if (head < bytes) {
    std::memcpy(out, from, size_t(head));
    for (i = head; i + 16 <= bytes; i += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
#endif
  std::memcpy(out + i, from + i, size_t(bytes - i));
}

template <int Variant>
void CastBlock(const Scene& s, const std::vector<RowSetup>& rows, const ColumnSetup* cols, const ColumnTaps* taps,
               int32_t x0, int32_t count) {
  static const uint8_t black[3] = {0, 0, 0};
  const int32_t W = render.frameWidth;
  const size_t stride = PicStride(W);
  uint8_t* frame = PicData(render.frameBuffer);
  for (int32_t k = 0; k < render.frameHeight; ++k) {
    const RowSetup& row = rows[size_t(k)];
    ResetDepths(render.depthBuffer.data() + size_t(k) * size_t(W) + size_t(x0), count);
    uint8_t line[blockColumns * 3];
    uint8_t* px = line;
    std::ptrdiff_t at[blockColumns];
    int32_t parity[blockColumns];
    for (int32_t i = 0; i < count; ++i) {
      at[i] = row.Ground ? TexelAt<Variant>(s, row, cols[i], parity[i]) : -1;
      if (Variant == 1 && at[i] >= 0) {  // two pictures: start both misses before either is needed
        __builtin_prefetch(s.ground.Bits + at[i]);
        __builtin_prefetch(s.smooth.Bits + at[i]);
      }
    }
    for (int32_t i = 0; i < count; ++i, px += 3) {
      if (at[i] >= 0) GroundPixel<Variant>(s, row, taps[Variant == 2 ? i : 0], at[i], Variant == 2 ? parity[i] : 0, px);
      else Put(px, row.Sky ? row.Sky + cols[i].SkyByte : black);
    }
    StreamBytes(frame + size_t(k) * stride + size_t(x0) * 3, line, count * 3);
  }
}

float& Row(std::vector<float>& table, int32_t k) { return table[size_t(k + renderWork.rowBase)]; }

// The row tables' entries for row k. Sky rows keep their old entries: nobody reads them, except
// the anisotropic filter of the ground row below, which reads the old ground value as it is.
void ComputeRowTable(int32_t k) {
  float angle = float(std::atan((double(k) - render.centerY) / camera.Zoom) + camera.camPitch);
  Row(renderWork.rowAngle, k) = angle;
  if (!(angle < -0.01)) return;
  float slant = float(std::fabs(camera.camY / std::sin(double(angle))));
  float ground = float(std::cos(double(angle)) * slant);
  Row(renderWork.rowSlant, k) = slant;
  Row(renderWork.rowGround, k) = ground;
  if (render.TxtFilter == 1) {
    Row(renderWork.rowFilter, k) = float(std::min(std::fabs(double(angle) + 1.570796) * slant / camera.Zoom, 0.875));
  } else if (render.TxtFilter == 2) {
    float f = k == 0 ? 0.0f : float(2 * std::fabs(double(ground) - Row(renderWork.rowGround, k - 1)));
    Row(renderWork.rowFilter, k) = f > 14 ? 14.0f : f;
  }
}

bool PastDeadline() {
  if (renderWork.castStop.load(std::memory_order_relaxed)) return true;
  if (std::chrono::steady_clock::now() < renderWork.castDeadline) return false;
  renderWork.castStop.store(true, std::memory_order_relaxed);
  return true;
}

// The casters wait for the frame's thread to finish the rows; it starts on them as soon as it
// has woken them, so the rows cost no more than the wake. A caster spins only as long as the
// rows take on a quiet machine: on a busy one the frame's thread may be kept waiting far
// longer, and a spinning caster would take the processor from it. False when the deadline
// passes first.
bool AwaitSharedRows() {
  auto ready = [] { return renderWork.castRowsReady.load(std::memory_order_acquire); };
  if (SpinFor(std::min(renderWork.rowsSpin, renderWork.castDeadline - std::chrono::steady_clock::now()), ready))
    return true;
  std::unique_lock<std::mutex> hold(renderWork.pool.lock);
  if (renderWork.pool.rows.wait_until(hold, renderWork.castDeadline, ready)) return true;
  hold.unlock();
  PastDeadline();  // raises castStop for the others
  return false;
}

// The block of columns from x0, at most to last.
template <int Variant>
void CastColumnsFrom(const Scene& s, const std::vector<RowSetup>& rows, int32_t x0, int32_t last) {
  ColumnSetup cols[blockColumns];
  ColumnTaps taps[Variant == 2 ? blockColumns : 1];  // only the anisotropic filter has taps
  int32_t count = std::min(blockColumns, last - x0 + 1);
  for (int32_t i = 0; i < count; ++i) SetUpColumn(s, x0 + i, cols[i], taps[Variant == 2 ? i : 0]);
  CastBlock<Variant>(s, rows, cols, taps, x0, count);
}

inline void FlushStreamedStores() {
#if defined(__SSE2__)
  _mm_sfence();  // the streamed pixels and depths are seen by whoever waits for this thread
#endif
}

template <int Variant>
void CastColumns(const Scene& s, const Band& band) {
  for (int32_t x0 = band.FirstColumn; x0 <= band.LastColumn; x0 += blockColumns) {
    if (renderWork.castStop.load(std::memory_order_relaxed)) break;  // past the deadline: leave the rest as it is
    CastColumnsFrom<Variant>(s, renderWork.castRows, x0, band.LastColumn);
  }
  FlushStreamedStores();
}

constexpr int32_t narrowestClaim = 16;  // 64 bytes of a depth row: streamed as whole lines

uint64_t RunWord(int32_t next, int32_t end) { return uint64_t(uint32_t(end)) << 32 | uint32_t(next); }

// Up to `width` columns from the left end of run r (its owner) or from the right end (anyone
// else); 0 when the run is used up.
int32_t ClaimFrom(int32_t r, bool owner, int32_t width, int32_t& x0) {
  std::atomic<uint64_t>& run = renderWork.castRuns[size_t(r)];
  uint64_t word = run.load(std::memory_order_relaxed);
  for (;;) {
    int32_t next = int32_t(uint32_t(word)), end = int32_t(word >> 32);
    int32_t w = std::min(width, end - next);
    if (w <= 0) return 0;
    uint64_t claimed = owner ? RunWord(next + w, end) : RunWord(next, end - w);
    if (run.compare_exchange_weak(word, claimed, std::memory_order_relaxed)) {
      x0 = owner ? next : end - w;
      return w;
    }
  }
}

// The next chunk for this caster: its own run first, then what the others have left.
int32_t ClaimColumns(int32_t caster, int32_t& x0) {
  if (int32_t w = ClaimFrom(caster, true, blockColumns, x0)) return w;
  for (int32_t n = 1; n < renderWork.castRunCount; ++n)
    if (int32_t w = ClaimFrom((caster + n) % renderWork.castRunCount, false, narrowestClaim, x0)) return w;
  return 0;
}

template <int Variant>
void CastClaimed(const Scene& s, int32_t caster) {
  if (!AwaitSharedRows()) return;
  int32_t x0 = 0;
  while (!PastDeadline()) {
    int32_t width = ClaimColumns(caster, x0);
    if (width == 0) break;
    CastColumnsFrom<Variant>(s, renderWork.castRows, x0, x0 + width - 1);
  }
  FlushStreamedStores();
}

Scene SceneFor(int variant) {
  Scene s;
  s.variant = variant;
  s.sky = ViewOf(render.skyHeader, render.skyPicture);
  s.ground = ViewOf(scene.groundHeader, scene.groundImage);
  s.smooth = ViewOf(scene.groundHeader, scene.groundImageSmooth);
  if (!s.smooth.Bits) s.smooth = s.ground;  // no smoothed copy: blend the picture with itself
  s.camX = camera.camX, s.camZ = camera.camZ, s.cosYaw = camera.cosYaw, s.sinYaw = camera.sinYaw, s.scale = scene.groundScale;
  s.anyGround = s.ground.Bits && (variant != 2 || (s.ground.Width > 2 * border && s.ground.Height > 2 * border));
  return s;
}

// The row set-up of the frame, from the row tables as they stand.
void SetUpRows(const Scene& s) {
  renderWork.castRows.resize(size_t(render.frameHeight));
  for (int32_t k = 0; k < render.frameHeight; ++k) SetUpRow(s, k, renderWork.castRows[size_t(k)]);
}

}  // namespace

void CastBand(int variant, const Band& band) {
  if (!FrameReady() || band.FirstColumn < 0 || band.LastColumn >= render.frameWidth || variant < 0 || variant > 2)
    return;
  Scene s = SceneFor(variant);
  SetUpRows(s);
  if (variant == 0) CastColumns<0>(s, band);
  if (variant == 1) CastColumns<1>(s, band);
  if (variant == 2) CastColumns<2>(s, band);
}

// Runs end on multiples of the narrowest claim, so that every chunk starts on one.
void StartSharedCast(int32_t casters, std::chrono::steady_clock::time_point deadline) {
  renderWork.castRunCount = std::clamp<int32_t>(casters, 1, int32_t(renderWork.castRuns.size()));
  renderWork.castDeadline = deadline;
  renderWork.castStop.store(false);
  renderWork.castRowsReady.store(false, std::memory_order_relaxed);
  int32_t units = (render.frameWidth + narrowestClaim - 1) / narrowestClaim;
  for (int32_t r = 0; r < renderWork.castRunCount; ++r) {
    int32_t first = units * r / renderWork.castRunCount * narrowestClaim;
    int32_t end = std::min(units * (r + 1) / renderWork.castRunCount * narrowestClaim, render.frameWidth);
    renderWork.castRuns[size_t(r)].store(RunWord(first, end), std::memory_order_relaxed);
  }
}

void SetUpCastRows(int variant) {
  if (FrameReady() && variant >= 0 && variant <= 2) {
    for (int32_t k = 0; k < render.frameHeight; ++k) ComputeRowTable(k);
    SetUpRows(SceneFor(variant));
  }
  {
    std::lock_guard<std::mutex> hold(renderWork.pool.lock);
    renderWork.castRowsReady.store(true, std::memory_order_release);
  }
  renderWork.pool.rows.notify_all();
}

void CastClaimedColumns(int variant, int32_t caster) {
  if (!FrameReady() || variant < 0 || variant > 2 || caster < 0 || caster >= renderWork.castRunCount) return;
  Scene s = SceneFor(variant);
  if (variant == 0) CastClaimed<0>(s, caster);
  if (variant == 1) CastClaimed<1>(s, caster);
  if (variant == 2) CastClaimed<2>(s, caster);
}

}  // namespace torvane
