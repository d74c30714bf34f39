#include "kits/spline/PathTable.h"

#include <algorithm>
#include <limits>

#include "kits/spline/EndOfPath.h"

namespace kits::spline {

using engine::Dot;
using engine::Vec3;

namespace {

constexpr Vec3 kWorldUp{0, 1, 0};
// Horizontal share of a tangent below which it counts as vertical and has no level direction.
constexpr float kVertical = 1e-4f;
// How upright a frame must be (its up along level world up, times the tangent's horizontal share)
// for the pull back to world up to start, and to be complete.
constexpr float kPullFrom = 0.3f;
constexpr float kPullFull = 0.7f;
constexpr int kRefineSteps = 30;
constexpr float kInvPhi = 0.618034f;

// The part of v across the unit direction t, normalised; zero when v runs along t.
Vec3 Across(const Vec3& v, const Vec3& t) {
  return (v - t * Dot(v, t)).Normalized();
}

Vec3 StartUp(const Vec3& tangent) {
  Vec3 up = Across(kWorldUp, tangent);
  return up.SquaredLength() > 0 ? up : Across({0, 0, 1}, tangent);
}

// Double reflection (Wang et al. 2008): carries `up` from one sample to the next with the least
// possible twist, so a frame follows a vertical loop without the flip world-up would cause.
Vec3 CarryUp(const Vec3& up, const Vec3& fromPos, const Vec3& fromTangent, const Vec3& toPos,
             const Vec3& toTangent) {
  Vec3 v1 = toPos - fromPos;
  float c1 = v1.SquaredLength();
  if (c1 < 1e-12f) return up;
  Vec3 upL = up - v1 * (2 / c1 * Dot(v1, up));
  Vec3 tangentL = fromTangent - v1 * (2 / c1 * Dot(v1, fromTangent));
  Vec3 v2 = toTangent - tangentL;
  float c2 = v2.SquaredLength();
  if (c2 < 1e-12f) return upL;
  return upL - v2 * (2 / c2 * Dot(v2, upL));
}

// Pulls a roughly upright frame fully back to world up, so long turning climbs do not build up
// roll. Frames on their back (inside a loop) and steep tangents are left to the carried frame;
// the pull fades out between the two, so it never jumps.
Vec3 Upright(const Vec3& up, const Vec3& tangent) {
  Vec3 level = kWorldUp - tangent * tangent.y;
  float horizontal = level.Length();
  if (horizontal < kVertical) return up;
  level = level / horizontal;
  float upright = Dot(up, level) * horizontal;
  float pull = engine::Clamp01((upright - kPullFrom) / (kPullFull - kPullFrom));
  if (pull == 0) return up;
  Vec3 pulled = Across(engine::Lerp(up, level, pull), tangent);
  return pulled.SquaredLength() > 0 ? pulled : up;
}

}  // namespace

void PathTable::Build(std::span<const CubicSegment> local, const WorldPose& pose,
                      int samplesPerSegment) {
  segments_.clear();
  samples_.clear();
  if (local.empty()) return;
  for (const CubicSegment& s : local)
    segments_.push_back(
        {pose.Point(s.a), pose.Direction(s.b), pose.Direction(s.c), pose.Direction(s.d)});
  const int steps = std::max(1, samplesPerSegment);
  for (std::size_t k = 0; k < segments_.size(); ++k)
    for (int j = 0; j < steps; ++j) AddSample(k, static_cast<float>(j) / static_cast<float>(steps));
  AddSample(segments_.size() - 1, 1.0f);
  BuildFrames();
}

void PathTable::AddSample(std::size_t segment, float u) {
  const CubicSegment& s = segments_[segment];
  Vec3 position = s.Point(u);
  float distance = samples_.empty() ? 0.0f
                                    : samples_.back().distance +
                                          engine::Distance(samples_.back().position, position);
  samples_.push_back({distance, segment, u, position, s.Velocity(u).Normalized(), {}});
}

void PathTable::BuildFrames() {
  const std::size_t n = samples_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Sample& s = samples_[i];
    if (s.tangent.SquaredLength() > 0) continue;
    // A standstill point of the cubic: take the direction through its neighbours.
    Vec3 chord = samples_[std::min(i + 1, n - 1)].position - samples_[i > 0 ? i - 1 : 0].position;
    s.tangent = chord.SquaredLength() > 0 ? chord.Normalized()
                                          : (i > 0 ? samples_[i - 1].tangent : Vec3{0, 0, 1});
  }
  samples_[0].up = StartUp(samples_[0].tangent);
  for (std::size_t i = 1; i < n; ++i) {
    const Sample& from = samples_[i - 1];
    Sample& to = samples_[i];
    Vec3 carried = CarryUp(from.up, from.position, from.tangent, to.position, to.tangent);
    Vec3 up = Across(carried, to.tangent);
    if (up.SquaredLength() == 0) up = StartUp(to.tangent);
    to.up = Upright(up, to.tangent);
  }
}

PathTable::Place PathTable::Locate(float along) const {
  along = std::clamp(along, 0.0f, Length());
  auto after = std::ranges::upper_bound(samples_, along, {}, &Sample::distance);
  auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - samples_.begin() - 1, 0));
  i = std::min(i, samples_.size() - 2);
  const Sample& s0 = samples_[i];
  const Sample& s1 = samples_[i + 1];
  float span = s1.distance - s0.distance;
  float fraction = span > 0 ? engine::Clamp01((along - s0.distance) / span) : 0.0f;
  float endU = s1.segment == s0.segment ? s1.u : 1.0f;
  float u = engine::Lerp(s0.u, endU, fraction);
  // The curve's speed varies within an interval; one Newton step on the chord from the sample
  // puts the point at the table's distance, not just near it.
  const CubicSegment& segment = segments_[s0.segment];
  float speed = segment.Velocity(u).Length();
  if (speed > 0) {
    float shortBy = (along - s0.distance) - engine::Distance(s0.position, segment.Point(u));
    u = std::clamp(u + shortBy / speed, s0.u, endU);
  }
  return {i, fraction, s0.segment, u};
}

Vec3 PathTable::PointAt(float along) const {
  Place p = Locate(along);
  return segments_[p.segment].Point(p.u);
}

PathFrame PathTable::FrameAt(float along) const {
  Place p = Locate(along);
  const Sample& s0 = samples_[p.index];
  const Sample& s1 = samples_[p.index + 1];
  const CubicSegment& segment = segments_[p.segment];
  Vec3 tangent = segment.Velocity(p.u).Normalized();
  if (tangent.SquaredLength() == 0) tangent = s0.tangent;
  Vec3 up = Across(engine::Lerp(s0.up, s1.up, p.fraction), tangent);
  if (up.SquaredLength() == 0) up = s0.up;
  // Between samples too, so an upright rider has no roll at all.
  return {segment.Point(p.u), tangent, Upright(up, tangent)};
}

float PathTable::ClosestDistance(const Vec3& world, bool closed) const {
  // Coarse: the nearest point of the sampled polyline.
  float bestSquared = std::numeric_limits<float>::infinity();
  float guess = 0, reach = 0;
  for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    Vec3 chord = b.position - a.position;
    float lengthSquared = chord.SquaredLength();
    float t =
        lengthSquared > 0 ? engine::Clamp01(Dot(world - a.position, chord) / lengthSquared) : 0;
    float squared = (world - (a.position + chord * t)).SquaredLength();
    if (squared < bestSquared) {
      bestSquared = squared;
      guess = engine::Lerp(a.distance, b.distance, t);
      reach = b.distance - a.distance;
    }
  }
  return Refine(world, guess, reach, closed);
}

// Fine: a golden-section search on the curve itself around the coarse guess, which the result
// never does worse than.
float PathTable::Refine(const Vec3& world, float guess, float reach, bool closed) const {
  const float length = Length();
  const EndOfPath ends = closed ? EndOfPath::Loop : EndOfPath::Stop;
  auto fold = [&](float x) { return FoldDistance(x, length, ends).along; };
  auto miss = [&](float x) { return (PointAt(fold(x)) - world).SquaredLength(); };
  float lo = guess - reach, hi = guess + reach;
  if (!closed) {
    lo = std::max(lo, 0.0f);
    hi = std::min(hi, length);
  }
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = miss(x1), f2 = miss(x2);
  for (int step = 0; step < kRefineSteps; ++step) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = miss(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = miss(x2);
    }
  }
  float refined = 0.5f * (lo + hi);
  return fold(miss(refined) <= miss(guess) ? refined : guess);
}

}  // namespace kits::spline
