// Broadphase for static colliders that have stayed still: a uniform grid kept as one sorted list
// of (cell, collider) entries, rebuilt only when the set of resting colliders changes. Colliders
// that would fill too many cells are kept aside and offered to every query.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace engine::physics {

class StaticGrid {
 public:
  explicit StaticGrid(float cellSize = 4.0f) : cell_size_(cellSize) {}

  void Clear();
  void Insert(std::uint32_t id, const Aabb& bounds);
  // Call after the inserts, before queries.
  void Finish();

  // Calls fn(id) for every collider whose cells meet the box; an id may come more than once.
  template <class Fn>
  void Query(const Aabb& box, Fn&& fn) const {
    for (std::uint32_t id : oversized_) fn(id);
    CellRange r = RangeOf(box);
    if (r.Count() > kMaxQueryCells) {
      for (std::uint32_t id : all_) fn(id);
      return;
    }
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
          auto [begin, end] = Cell(Key(x, y, z));
          for (auto it = begin; it != end; ++it) fn(it->id);
        }
  }

  std::size_t EntryCount() const { return entries_.size(); }

 private:
  static constexpr double kMaxCellsPerCollider = 256;
  static constexpr double kMaxQueryCells = 4096;

  struct Entry {
    std::uint64_t key;
    std::uint32_t id;
  };
  struct CellRange {
    int lo[3];
    int hi[3];
    double Count() const {  // a double: the full coordinate range overflows 64 bits
      return double(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    }
  };

  CellRange RangeOf(const Aabb& box) const;
  static std::uint64_t Key(int x, int y, int z);
  std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator> Cell(
      std::uint64_t key) const;

  float cell_size_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> oversized_;
  std::vector<std::uint32_t> all_;
};

}  // namespace engine::physics
