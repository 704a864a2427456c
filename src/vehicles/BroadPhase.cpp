// The collision step's grid of the ground plane.
#include "vehicles/BroadPhase.h"
#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

constexpr double farthestCell = 1 << 30;  // cell coordinates are clamped here, which keeps their order
constexpr double smallestCell = 1e-3;
// Rounding in the distance test and in the cell bounds is covered by this widening of each square.
constexpr double boundsSlack = 1e-9;

// Twice the radius of the object at nine tenths of the sorted radii: most objects touch at most
// four cells, and only those seven times larger than nearly all the others are wide.
double CellSizeFor(const BroadTable& table) {
  std::vector<double> radii;
  radii.reserve(table.R.size());
  for (double r : table.R)
    if (std::isfinite(r)) radii.push_back(std::max(r, 0.0));
  if (radii.empty()) return 1;
  auto ninth = radii.begin() + std::ptrdiff_t(radii.size() * 9 / 10);
  std::nth_element(radii.begin(), ninth, radii.end());
  return std::max(2 * *ninth, smallestCell);
}

int32_t CellCoordinate(double v, double cell) {
  return int32_t(std::clamp(std::floor(v / cell), -farthestCell, farthestCell));
}

// An object that can overlap nothing (a radius or a place that is not a number, a place at
// infinity) touches no cell and is not wide either.
CellSpan SpanOf(const BroadGrid& grid, const BroadTable& table, size_t at) {
  const double x = table.X[at], z = table.Z[at], r = table.R[at];
  CellSpan span;
  if (std::isnan(r) || !std::isfinite(x) || !std::isfinite(z)) {
    span.Wide = false;
    return span;
  }
  if (r == INFINITY) return span;
  const double reach = std::max(r, 0.0) * (1 + boundsSlack) + (std::fabs(x) + std::fabs(z)) * boundsSlack +
                       grid.Cell * boundsSlack;
  span.X0 = CellCoordinate(x - reach, grid.Cell), span.X1 = CellCoordinate(x + reach, grid.Cell);
  span.Z0 = CellCoordinate(z - reach, grid.Cell), span.Z1 = CellCoordinate(z + reach, grid.Cell);
  // Wide objects all have the same span, so that one moving stays where it was.
  if (int64_t(span.X1) - span.X0 >= maxSpanCells || int64_t(span.Z1) - span.Z0 >= maxSpanCells) return CellSpan{};
  span.Wide = false;
  return span;
}

// The cells wrap round a square of buckets: neighbouring cells have neighbouring buckets, and a
// cell as far off as the square is wide shares its bucket with one here.
uint32_t BucketOf(const BroadGrid& grid, int32_t cx, int32_t cz) {
  return (uint32_t(cz) & grid.Mask) << grid.SideBits | (uint32_t(cx) & grid.Mask);
}

// Calls visit(bucket, entry) for each cell of the span, row by row.
template <class Visit>
void ForEachCell(const BroadGrid& grid, const CellSpan& span, Visit&& visit) {
  uint32_t entry = 0;
  for (int32_t cz = span.Z0; cz <= span.Z1; ++cz)
    for (int32_t cx = span.X0; cx <= span.X1; ++cx) visit(BucketOf(grid, cx, cz), entry++);
}

void Insert(BroadGrid& grid, const BroadTable& table, size_t at) {
  const CellSpan span = SpanOf(grid, table, at);
  grid.Span[at] = span;
  if (span.Wide) {
    grid.Wide.push_back(uint32_t(at));
    return;
  }
  ForEachCell(grid, span, [&](uint32_t bucket, uint32_t entry) {
    grid.Slot[at][entry] = uint32_t(grid.Buckets[bucket].size());
    grid.Buckets[bucket].push_back({uint32_t(at), entry});
  });
}

void Remove(BroadGrid& grid, size_t at) {
  const CellSpan& span = grid.Span[at];
  if (span.Wide) {
    grid.Wide.erase(std::find(grid.Wide.begin(), grid.Wide.end(), uint32_t(at)));
    return;
  }
  // The bucket's last entry takes the place of the one removed.
  ForEachCell(grid, span, [&](uint32_t bucket, uint32_t entry) {
    std::vector<CellEntry>& list = grid.Buckets[bucket];
    const uint32_t slot = grid.Slot[at][entry];
    const CellEntry last = list.back();
    list[slot] = last;
    grid.Slot[last.At][last.Entry] = slot;
    list.pop_back();
  });
}

}  // namespace

bool Overlap(const BroadTable& table, size_t a, size_t b) {
  const double dx = table.X[b] - table.X[a], dy = table.Y[b] - table.Y[a], dz = table.Z[b] - table.Z[a];
  const double r = table.R[a] + table.R[b];
  return dx * dx + dy * dy + dz * dz < r * r && r > 0;
}

void BuildGrid(BroadGrid& grid, const BroadTable& table) {
  const size_t n = table.R.size();
  grid.Cell = CellSizeFor(table);
  grid.SideBits = 2;
  while ((size_t(1) << (2 * grid.SideBits)) < 2 * n) ++grid.SideBits;
  grid.Mask = (uint32_t(1) << grid.SideBits) - 1;
  const size_t buckets = size_t(1) << (2 * grid.SideBits);
  if (grid.Buckets.size() < buckets) grid.Buckets.resize(buckets);
  for (size_t b = 0; b < buckets; ++b) grid.Buckets[b].clear();
  grid.Span.assign(n, CellSpan{});
  grid.Slot.resize(n);
  grid.Wide.clear();
  for (size_t at = 0; at < n; ++at) Insert(grid, table, at);
}

bool Rebin(BroadGrid& grid, const BroadTable& table, size_t at) {
  if (SpanOf(grid, table, at) == grid.Span[at]) return false;
  Remove(grid, at);
  Insert(grid, table, at);
  return true;
}

void LaterCandidates(const BroadGrid& grid, size_t tableSize, size_t a, size_t after, std::vector<uint32_t>& out) {
  out.clear();
  const CellSpan& span = grid.Span[a];
  if (span.Wide) {
    for (size_t b = after + 1; b < tableSize; ++b) out.push_back(uint32_t(b));
    return;
  }
  for (uint32_t b : grid.Wide)
    if (b > after) out.push_back(b);
  ForEachCell(grid, span, [&](uint32_t bucket, uint32_t) {
    for (const CellEntry& e : grid.Buckets[bucket])
      if (e.At > after) out.push_back(e.At);
  });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace torvane
