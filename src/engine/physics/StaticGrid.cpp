/*
 * Maps boxes to ranges of cubic cells and stores one entry per covered cell. Refilling goes Clear,
 * Insert for each collider, then Finish, whose sort lets Cell find a cell by binary search.
 */
#include "engine/physics/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {
constexpr int kCoordinateLimit = (1 << 20) - 1;  // 21 bits per axis in a key

int CellCoordinate(float v, float cellSize) {
  float c = std::floor(v / cellSize);
  // Clamping comes before the cast, since converting an out-of-range float to int is undefined.
  // Inserts and queries clamp alike, so distant boxes still share the edge cells.
  if (!(c > -kCoordinateLimit)) return -kCoordinateLimit;  // also catches NaN
  if (c > kCoordinateLimit) return kCoordinateLimit;
  return static_cast<int>(c);
}
}  // namespace

void StaticGrid::Clear() {
  entries_.clear();
  oversized_.clear();
  all_.clear();
}

void StaticGrid::Insert(std::uint32_t id, const Aabb& bounds) {
  all_.push_back(id);
  CellRange r = RangeOf(bounds);
  // With cells of 4, a box from 0 to 9 on each axis covers cells 0 to 2, giving 27 entries.
  if (r.Count() > kMaxCellsPerCollider) {
    oversized_.push_back(id);
    return;
  }
  for (int x = r.lo[0]; x <= r.hi[0]; ++x)
    for (int y = r.lo[1]; y <= r.hi[1]; ++y)
      for (int z = r.lo[2]; z <= r.hi[2]; ++z) entries_.push_back({Key(x, y, z), id});
}

void StaticGrid::Finish() {
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.id < b.id;
  });
}

StaticGrid::CellRange StaticGrid::RangeOf(const Aabb& box) const {
  return {{CellCoordinate(box.min.x, cell_size_), CellCoordinate(box.min.y, cell_size_),
           CellCoordinate(box.min.z, cell_size_)},
          {CellCoordinate(box.max.x, cell_size_), CellCoordinate(box.max.y, cell_size_),
           CellCoordinate(box.max.z, cell_size_)}};
}

std::uint64_t StaticGrid::Key(int x, int y, int z) {
  // The shift makes coordinates run from 0 to 2^21 - 2, so no field spills into its neighbour.
  auto field = [](int v) { return static_cast<std::uint64_t>(v + kCoordinateLimit); };
  return field(x) << 42 | field(y) << 21 | field(z);
}

std::pair<std::vector<StaticGrid::Entry>::const_iterator,
          std::vector<StaticGrid::Entry>::const_iterator>
StaticGrid::Cell(std::uint64_t key) const {
  auto begin = std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, std::uint64_t k) { return e.key < k; });
  // A key with no entries leaves begin equal to end, an empty range.
  auto end = begin;
  while (end != entries_.end() && end->key == key) ++end;
  return {begin, end};
}

}  // namespace engine::physics
