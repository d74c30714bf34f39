/*
 * Answers distance queries from two cached layers: the control points give local curve segments,
 * and those segments with the object's pose give a world-space table. Setters and field visits
 * only mark the curve stale, and the next query rebuilds what is needed in Table(). A query then
 * folds its travelled distance by the end-of-path option and looks up the result.
 */
#include "kits/spline/SplinePath.h"

#include <algorithm>
#include <utility>

#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace kits::spline {

using engine::Quat;
using engine::Vec3;

void SplinePath::VisitFields(engine::FieldVisitor& v) {
  v.Field("ControlPoints", control_points_);
  v.Field("Closed", closed_);
  v.Field("Resolution", resolution_);
  v.Field("PathOccupied", PathOccupied);
  // Reading (or a field finder that may write through its pointer) can change the curve.
  if (v.mode() != engine::FieldVisitor::Mode::Write) curve_stale_ = true;
}

// Clamped on reading, so the stored field keeps its value: 0 samples as 1 and 1000 as 256.
int SplinePath::Resolution() const {
  return std::clamp(resolution_, 1, kMaxResolution);
}

void SplinePath::SetControlPoints(std::vector<Vec3> localPoints) {
  control_points_ = std::move(localPoints);
  Changed();
}

void SplinePath::SetClosed(bool closed) {
  closed_ = closed;
  Changed();
}

// The stale mark comes before the event, so a listener that queries the path at once gets the new
// curve.
void SplinePath::Changed() {
  curve_stale_ = true;
  path_updated_.Raise();
}

// Reads the control points rather than the table, so it can stand in for a point query when the
// table is empty.
Vec3 SplinePath::FirstPoint() const {
  WorldPose pose = CurrentPose();
  return control_points_.empty() ? pose.position : pose.Point(control_points_.front());
}

float SplinePath::Length() const {
  return Table().Length();
}

Vec3 SplinePath::PointAtDistance(float travelled, EndOfPath end) const {
  const PathTable& table = Table();
  if (table.Empty()) return FirstPoint();
  return table.PointAt(FoldDistance(travelled, table.Length(), end).along);
}

Quat SplinePath::RotationAtDistance(float travelled, EndOfPath end) const {
  // Must come before TravelFrame, whose FrameAt call needs a non-empty table.
  if (Table().Empty()) return CurrentPose().rotation;
  PathFrame frame = TravelFrame(travelled, end);
  return engine::LookRotation(frame.tangent, frame.up);
}

SplinePath::Pose SplinePath::PoseAtDistance(float travelled, EndOfPath end) const {
  if (Table().Empty()) return {FirstPoint(), CurrentPose().rotation};
  PathFrame frame = TravelFrame(travelled, end);
  return {frame.position, engine::LookRotation(frame.tangent, frame.up)};
}

Vec3 SplinePath::TangentAtDistance(float travelled, EndOfPath end) const {
  if (Table().Empty()) return CurrentPose().rotation * Vec3{0, 0, 1};
  return TravelFrame(travelled, end).tangent;
}

float SplinePath::ClosestDistance(const Vec3& worldPoint) const {
  const PathTable& table = Table();
  return table.Empty() ? 0.0f : table.ClosestDistance(worldPoint, closed_);
}

PathFrame SplinePath::TravelFrame(float travelled, EndOfPath end) const {
  const PathTable& table = Table();
  PathPlace place = FoldDistance(travelled, table.Length(), end);
  PathFrame frame = table.FrameAt(place.along);
  // Only the tangent turns; up stays, so a rider going back faces the other way without rolling
  // over.
  if (place.backwards) frame.tangent = -frame.tangent;
  return frame;
}

WorldPose SplinePath::CurrentPose() const {
  const engine::Transform& t = gameObject().transform();
  return {t.Position(), t.Rotation(), t.LossyScale()};
}

const PathTable& SplinePath::Table() const {
  if (curve_stale_) {
    distinct_points_ = DistinctPoints(control_points_, closed_);
    CentripetalCatmullRom(distinct_points_, closed_, local_segments_);
    curve_stale_ = false;
    // New segments need new samples even if the object has not moved.
    table_stale_ = true;
  }
  WorldPose pose = CurrentPose();
  // The pose is compared exactly, so any move, turn or rescale resamples the table at the next
  // query, while a still object reuses it.
  if (table_stale_ || !(pose == table_pose_)) {
    table_.Build(local_segments_, pose, Resolution());
    table_pose_ = pose;
    table_stale_ = false;
  }
  return table_;
}

}  // namespace kits::spline
