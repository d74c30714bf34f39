#include "engine/physics/ContactSolver.h"

#include <algorithm>

namespace engine::physics {

namespace {

const SolverBody kStaticBody{};

SolverBody* BodyAt(std::vector<SolverBody>& bodies, std::uint32_t index) {
  return index == SolverContact::kStatic ? nullptr : &bodies[index];
}

const SolverBody& Or(const SolverBody* body) {
  return body ? *body : kStaticBody;
}

float EffectiveMass(const SolverBody& a, const SolverBody& b, const Vec3& ra, const Vec3& rb,
                    const Vec3& n) {
  float k = a.inverseMass * Dot(n, Vec3::Scale(a.linearFactor, n)) +
            b.inverseMass * Dot(n, Vec3::Scale(b.linearFactor, n));
  Vec3 raN = Cross(ra, n), rbN = Cross(rb, n);
  k += Dot(raN, a.ApplyInverseInertia(raN)) + Dot(rbN, b.ApplyInverseInertia(rbN));
  return k > 1e-9f ? 1.0f / k : 0.0f;
}

void ApplyImpulse(SolverBody* body, const Vec3& r, const Vec3& impulse) {
  if (!body) return;
  body->velocity += Vec3::Scale(body->linearFactor, impulse) * body->inverseMass;
  body->angularVelocity += body->ApplyInverseInertia(Cross(r, impulse));
}

void Prepare(SolverContact& c, const SolverBody& a, const SolverBody& b, float dt,
             const SolverSettings& s) {
  c.ra = c.point - a.centerOfMass;
  c.rb = c.point - b.centerOfMass;
  c.normalMass = EffectiveMass(a, b, c.ra, c.rb, c.normal);
  Vec3 relative = b.VelocityAt(c.rb) - a.VelocityAt(c.ra);
  Vec3 sliding = relative - c.normal * Dot(relative, c.normal);
  c.tangent1 = sliding.SquaredLength() > 1e-8f
                   ? sliding.Normalized()
                   : Cross(c.normal, std::fabs(c.normal.x) < 0.6f ? Vec3{1, 0, 0} : Vec3{0, 1, 0})
                         .Normalized();
  c.tangent2 = Cross(c.normal, c.tangent1);
  c.tangentMass1 = EffectiveMass(a, b, c.ra, c.rb, c.tangent1);
  c.tangentMass2 = EffectiveMass(a, b, c.ra, c.rb, c.tangent2);
  // Apart: may still close the gap this step. Overlapping: pushed out gradually.
  if (c.depth < 0)
    c.bias = c.depth / dt;
  else
    c.bias = std::min(s.correction * std::max(c.depth - s.slop, 0.0f) / dt, s.maxCorrectionSpeed);
  c.normalImpulse = c.tangentImpulse1 = c.tangentImpulse2 = 0;
}

void SolveFriction(SolverContact& c, SolverBody* a, SolverBody* b, const Vec3& tangent, float mass,
                   float& accumulated) {
  Vec3 relative = Or(b).VelocityAt(c.rb) - Or(a).VelocityAt(c.ra);
  float lambda = -Dot(relative, tangent) * mass;
  float limit = c.friction * c.normalImpulse;
  float total = std::clamp(accumulated + lambda, -limit, limit);
  lambda = total - accumulated;
  accumulated = total;
  ApplyImpulse(a, c.ra, tangent * -lambda);
  ApplyImpulse(b, c.rb, tangent * lambda);
}

void SolveNormal(SolverContact& c, SolverBody* a, SolverBody* b) {
  Vec3 relative = Or(b).VelocityAt(c.rb) - Or(a).VelocityAt(c.ra);
  float lambda = (c.bias - Dot(relative, c.normal)) * c.normalMass;
  float total = std::max(c.normalImpulse + lambda, 0.0f);
  lambda = total - c.normalImpulse;
  c.normalImpulse = total;
  ApplyImpulse(a, c.ra, c.normal * -lambda);
  ApplyImpulse(b, c.rb, c.normal * lambda);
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
      SolveFriction(c, a, b, c.tangent1, c.tangentMass1, c.tangentImpulse1);
      SolveFriction(c, a, b, c.tangent2, c.tangentMass2, c.tangentImpulse2);
    }
}

}  // namespace engine::physics
