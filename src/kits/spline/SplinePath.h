// A path riders follow: a centripetal Catmull-Rom curve through control points given in the
// object's local space, placed in the world by the object's transform and measured in world
// units. Queries take a travelled distance and an end-of-path option.
//
// Orientation: RotationAtDistance turns +Z to the direction of travel and +Y to the rider's up.
// Up is world +Y wherever the path is upright; through vertical stretches and loops it is carried
// along with the least twist, so a rider goes round a loop on its back instead of flipping.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "kits/spline/CatmullRom.h"
#include "kits/spline/EndOfPath.h"
#include "kits/spline/PathTable.h"

namespace kits::spline {

class SplinePath : public engine::Component {
 public:
  static constexpr int kDefaultResolution = 16;
  static constexpr int kMaxResolution = 256;

  // Set by whoever assigns a rider to this path, so that no two riders share it.
  bool PathOccupied = false;

 private:
  engine::Event<> path_updated_;

 public:
  // Raised after SetControlPoints or SetClosed changed the path at run time.
  engine::Sink<> PathUpdated{path_updated_};

  void VisitFields(engine::FieldVisitor& v) override;

  const std::vector<engine::Vec3>& ControlPoints() const { return control_points_; }
  bool Closed() const { return closed_; }
  // Table samples per curve segment, within [1, kMaxResolution].
  int Resolution() const;

  // Local-space points; consecutive repeats are ignored.
  void SetControlPoints(std::vector<engine::Vec3> localPoints);
  void SetClosed(bool closed);

  // The start of the curve; the object's position when there are no points.
  engine::Vec3 FirstPoint() const;
  float Length() const;
  engine::Vec3 PointAtDistance(float travelled, EndOfPath end = EndOfPath::Stop) const;
  engine::Quat RotationAtDistance(float travelled, EndOfPath end = EndOfPath::Stop) const;
  // Both of the above from one look-up, for callers that need the two every step.
  struct Pose {
    engine::Vec3 point;
    engine::Quat rotation;
  };
  Pose PoseAtDistance(float travelled, EndOfPath end = EndOfPath::Stop) const;
  // Unit direction of travel: against the curve while a Reverse path is ridden back.
  engine::Vec3 TangentAtDistance(float travelled, EndOfPath end = EndOfPath::Stop) const;
  // The distance along the path of its point nearest a world position.
  float ClosestDistance(const engine::Vec3& worldPoint) const;

 private:
  // The rider's frame at a travelled distance, already turned for the direction of travel.
  PathFrame TravelFrame(float travelled, EndOfPath end) const;
  WorldPose CurrentPose() const;
  const PathTable& Table() const;
  void Changed();

  std::vector<engine::Vec3> control_points_;
  bool closed_ = false;
  int resolution_ = kDefaultResolution;

  // Derived and rebuilt on demand, hence mutable: queries stay logically const.
  mutable bool curve_stale_ = true;
  mutable std::vector<engine::Vec3> distinct_points_;
  mutable std::vector<CubicSegment> local_segments_;
  mutable bool table_stale_ = true;
  mutable WorldPose table_pose_;
  mutable PathTable table_;
};

}  // namespace kits::spline
