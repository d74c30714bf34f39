/*
 * Changes body velocities until contacts stop closing, by applying small impulses in turn.
 * SolveContacts prepares every contact once, from the velocities at the start of the step, then
 * sweeps the list repeatedly, because solving one contact disturbs others that share a body. In
 * each visit the normal goes first, since its impulse sets how much friction is allowed.
 */
#include "engine/physics/ContactSolver.h"

#include <algorithm>

namespace engine::physics {

namespace {

// Stands in for a missing body while rows are built; its inverse mass of 0 means an impulse does
// not move it.
const SolverBody kStaticBody{};

SolverBody* BodyAt(std::vector<SolverBody>& bodies, std::uint32_t index) {
  return index == SolverContact::kStatic ? nullptr : &bodies[index];
}

const SolverBody& Or(const SolverBody* body) {
  return body ? *body : kStaticBody;
}

SolverRow MakeRow(const SolverBody& a, const SolverBody& b, const Vec3& ra, const Vec3& rb,
                  const Vec3& direction) {
  SolverRow row;
  row.direction = direction;
  row.armA = Cross(ra, direction);
  row.armB = Cross(rb, direction);
  row.linearA = Vec3::Scale(a.linearFactor, direction) * a.inverseMass;
  row.linearB = Vec3::Scale(b.linearFactor, direction) * b.inverseMass;
  row.angularA = a.ApplyInverseInertia(row.armA);
  row.angularB = b.ApplyInverseInertia(row.armB);
  float k = Dot(direction, row.linearA) + Dot(direction, row.linearB) +
            Dot(row.armA, row.angularA) + Dot(row.armB, row.angularB);
  // When neither side can move along the direction, k is near 0; a mass of 0 then makes the row do
  // nothing instead of dividing by zero.
  row.mass = k > 1e-9f ? 1.0f / k : 0.0f;
  return row;
}

// Closing speed along the row's direction (negative while the bodies approach).
float RelativeSpeed(const SolverRow& row, const SolverBody* a, const SolverBody* b) {
  float speed = 0;
  if (b) speed += Dot(row.direction, b->velocity) + Dot(row.armB, b->angularVelocity);
  if (a) speed -= Dot(row.direction, a->velocity) + Dot(row.armA, a->angularVelocity);
  return speed;
}

void ApplyRow(const SolverRow& row, SolverBody* a, SolverBody* b, float lambda) {
  if (a) {
    a->velocity -= row.linearA * lambda;
    a->angularVelocity -= row.angularA * lambda;
  }
  if (b) {
    b->velocity += row.linearB * lambda;
    b->angularVelocity += row.angularB * lambda;
  }
}

void Prepare(SolverContact& c, const SolverBody& a, const SolverBody& b, float dt,
             const SolverSettings& s) {
  const Vec3 ra = c.point - a.centerOfMass;
  const Vec3 rb = c.point - b.centerOfMass;
  c.normalRow = MakeRow(a, b, ra, rb, c.normal);
  Vec3 relative = b.VelocityAt(rb) - a.VelocityAt(ra);
  Vec3 sliding = relative - c.normal * Dot(relative, c.normal);
  // The first tangent follows the sliding, so friction acts straight against it. Without sliding,
  // any direction across the normal will do.
  Vec3 tangent1 =
      sliding.SquaredLength() > 1e-8f
          ? sliding.Normalized()
          : Cross(c.normal, std::fabs(c.normal.x) < 0.6f ? Vec3{1, 0, 0} : Vec3{0, 1, 0})
                .Normalized();
  c.tangentRow1 = MakeRow(a, b, ra, rb, tangent1);
  c.tangentRow2 = MakeRow(a, b, ra, rb, Cross(c.normal, tangent1));
  // Apart: may still close the gap this step. Overlapping: pushed out gradually.
  if (c.depth < 0)
    c.bias = c.depth / dt;
  else
    c.bias = std::min(s.correction * std::max(c.depth - s.slop, 0.0f) / dt, s.maxCorrectionSpeed);
}

void SolveFriction(SolverRow& row, float limit, SolverBody* a, SolverBody* b) {
  float lambda = -RelativeSpeed(row, a, b) * row.mass;
  // The running total is clamped, not the single change, so a later pass can take back what an
  // earlier one overdid.
  float total = std::clamp(row.impulse + lambda, -limit, limit);
  ApplyRow(row, a, b, total - row.impulse);
  row.impulse = total;
}

void SolveNormal(SolverContact& c, SolverBody* a, SolverBody* b) {
  SolverRow& row = c.normalRow;
  float lambda = (c.bias - RelativeSpeed(row, a, b)) * row.mass;
  // A total below 0 would pull the bodies together.
  float total = std::max(row.impulse + lambda, 0.0f);
  ApplyRow(row, a, b, total - row.impulse);
  row.impulse = total;
}

}  // namespace

void SolveContacts(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts, float dt,
                   const SolverSettings& settings) {
  for (SolverContact& c : contacts)
    Prepare(c, Or(BodyAt(bodies, c.a)), Or(BodyAt(bodies, c.b)), dt, settings);
  for (int iteration = 0; iteration < settings.iterations; ++iteration)
    for (SolverContact& c : contacts) {
      SolverBody* a = BodyAt(bodies, c.a);
      SolverBody* b = BodyAt(bodies, c.b);
      SolveNormal(c, a, b);
      const float limit = c.friction * c.normalRow.impulse;
      SolveFriction(c.tangentRow1, limit, a, b);
      SolveFriction(c.tangentRow2, limit, a, b);
    }
}

}  // namespace engine::physics
