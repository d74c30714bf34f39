// A curve placed in the world and sampled by travelled distance: the arc-length table behind
// every path query. Built once per change of the curve or of its object's pose; look-ups are a
// binary search and never allocate.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "kits/spline/CatmullRom.h"

namespace kits::spline {

// An object's world pose, the part of its transform that places a curve.
struct WorldPose {
  engine::Vec3 position;
  engine::Quat rotation;
  engine::Vec3 scale{1, 1, 1};

  engine::Vec3 Point(const engine::Vec3& local) const { return position + Direction(local); }
  engine::Vec3 Direction(const engine::Vec3& local) const {
    return rotation * engine::Vec3::Scale(scale, local);
  }
  friend bool operator==(const WorldPose&, const WorldPose&) = default;
};

// Where a rider is at one distance: unit tangent along increasing distance, unit up across it.
struct PathFrame {
  engine::Vec3 position;
  engine::Vec3 tangent{0, 0, 1};
  engine::Vec3 up{0, 1, 0};
};

class PathTable {
 public:
  // Samples `local` (in the object's space) `samplesPerSegment` times per segment, in world
  // space. Capacity is reused, so rebuilding a path of the same size does not allocate.
  void Build(std::span<const CubicSegment> local, const WorldPose& pose, int samplesPerSegment);

  bool Empty() const { return samples_.empty(); }
  float Length() const { return samples_.empty() ? 0.0f : samples_.back().distance; }

  // `along` is clamped to [0, Length()]. Needs a non-empty table.
  PathFrame FrameAt(float along) const;
  engine::Vec3 PointAt(float along) const;
  // The distance of the curve point nearest `world`; in [0, Length()) when `closed`.
  float ClosestDistance(const engine::Vec3& world, bool closed) const;

 private:
  struct Sample {
    float distance;
    std::size_t segment;
    float u;
    engine::Vec3 position;
    engine::Vec3 tangent;
    engine::Vec3 up;
  };
  // A distance resolved to the two samples around it and the curve parameter between them.
  struct Place {
    std::size_t index;
    float fraction;
    std::size_t segment;
    float u;
  };

  Place Locate(float along) const;
  void AddSample(std::size_t segment, float u);
  void BuildFrames();
  float Refine(const engine::Vec3& world, float guess, float reach, bool closed) const;

  std::vector<CubicSegment> segments_;  // world space
  std::vector<Sample> samples_;
};

}  // namespace kits::spline
