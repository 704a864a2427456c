// The broad test of the collision step: which later objects may overlap an object's bounding
// sphere, found on a grid of the ground plane instead of by testing every pair.
//
// Each object is binned in every cell its bounding square touches, so two bounding spheres that
// overlap share a cell. The cells wrap round a table of buckets sized for the objects, so that a
// spot far off costs nothing. Objects too large for the cells, or at no finite place, are "wide": they
// meet every object. Candidates come in table order and are only those the grid cannot rule out;
// the caller tests each with Overlap when it reaches it, as the plain loop over all pairs does.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvane {

// Positions and bounding radii of the colliding objects, in table order.
struct BroadTable {
  std::vector<double> X, Y, Z, R;
};
// The bounding spheres overlap: the distance of the positions is below the sum of the radii.
bool Overlap(const BroadTable& table, size_t a, size_t b);

// The cells an object touches, inclusive; Wide when it meets every object instead.
struct CellSpan {
  int32_t X0 = 0, X1 = -1, Z0 = 0, Z1 = -1;
  bool Wide = true;
  bool operator==(const CellSpan&) const = default;
};

constexpr int32_t maxSpanCells = 8;  // per axis; an object spanning more is wide

struct CellEntry {
  uint32_t At = 0;     // table position of the object
  uint32_t Entry = 0;  // which of its cells this is
};

struct BroadGrid {
  double Cell = 1;
  uint32_t SideBits = 0, Mask = 0;  // the buckets are a square of 2^SideBits a side
  std::vector<std::vector<CellEntry>> Buckets;
  std::vector<CellSpan> Span;  // per table position
  std::vector<std::array<uint32_t, maxSpanCells * maxSpanCells>> Slot;  // each entry's place in its bucket
  std::vector<uint32_t> Wide;
};

// Bins every object of the table; the grid's storage is reused from its last build.
void BuildGrid(BroadGrid& grid, const BroadTable& table);
// After the object at `at` has moved. True when the cells it touches changed.
bool Rebin(BroadGrid& grid, const BroadTable& table, size_t at);
// The positions above `after` that may overlap a, in table order, once each.
void LaterCandidates(const BroadGrid& grid, size_t tableSize, size_t a, size_t after, std::vector<uint32_t>& out);

}  // namespace torvane
