/*
 * Sweeps a flat road with kerbs and side walls along a SplinePath and hands the mesh to the
 * MeshRenderer on the same object. Build walks the path, keeps a cross-section where one is needed
 * and joins it to the one before; Rebuild shares and installs the result. Start runs Rebuild once
 * and then subscribes it to the path's updates.
 */
#include "kits/spline/RoadRibbon.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/MeshRenderer.h"
#include "kits/spline/SplinePath.h"

namespace kits::spline {

using engine::Color;
using engine::Vec3;

namespace {

// Samples every unit along the path, keeping those where it turns (or every 12 units), so
// straights cost a few triangles and loops stay round.
constexpr float kProbe = 1.0f;
constexpr float kKeepAngle = 0.035f;  // radians, about 2 degrees
constexpr float kLongest = 12.0f;

// A quad of corners in turn; counter-clockwise seen from the side its normal points to.
void AddQuad(engine::MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
             std::uint32_t d) {
  // Triangles a-c-b and a-d-c share the diagonal a-c, and both run against the order of the
  // corners.
  for (std::uint32_t i : {a, c, b, a, d, c}) m.indices.push_back(i);
}

}  // namespace

engine::MeshData RoadRibbon::Build(const SplinePath& path) const {
  engine::MeshData m;
  const float length = path.Length();
  if (length <= 0 || width <= 0) return m;
  const engine::Transform& t = path.gameObject().transform();
  // Poses come in world space, but the vertices are stored in the space of the path's object.
  const engine::Quat toLocal = t.Rotation().Inverse();
  const float half = width / 2;
  // Kerbs may meet in the middle but never cross. With width 8 and kerb 1 the edges lie at -4, -3,
  // -3, 3, 3 and 4; the inner ones are doubled so each copy has its own colour and the border
  // stays sharp.
  const float kerb = std::clamp(kerbWidth, 0.0f, half);
  // Across the ribbon: outer and inner edge of each kerb, with its colour.
  const float across[6] = {-half, -half + kerb, -half + kerb, half - kerb, half - kerb, half};
  const Color colours[6] = {kerbColor, kerbColor, roadColor, roadColor, kerbColor, kerbColor};
  constexpr std::uint32_t kPerSample = 10;  // six on top, two on each side

  Vec3 keptForward;
  // Negative until the first cross-section is kept, which forces one at distance 0.
  float keptAt = -1;
  // Steps are cut off at the end of the path: a length of 2.5 is probed at 0, 1, 2 and 2.5.
  for (float d = 0;; d = std::min(length, d + kProbe)) {
    const auto pose = path.PoseAtDistance(d);
    const Vec3 forward = pose.rotation * Vec3{0, 0, 1};
    const bool last = d >= length;
    // The turn is measured from the last kept section, so a gentle bend adds up over several
    // probes. Rounding can push the dot product just past 1, where acos would give NaN, hence the
    // clamp.
    const bool turned = keptAt >= 0 && std::acos(std::clamp(engine::Dot(forward, keptForward),
                                                            -1.0f, 1.0f)) > kKeepAngle;
    if (keptAt < 0 || last || turned || d - keptAt >= kLongest) {
      const Vec3 right = toLocal * (pose.rotation * Vec3{1, 0, 0});
      const Vec3 up = toLocal * (pose.rotation * Vec3{0, 1, 0});
      const Vec3 centre = t.InverseTransformPoint(pose.point) + up * lift;
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      for (int i = 0; i < 6; ++i) {
        m.positions.push_back(centre + right * across[i]);
        m.normals.push_back(up);
        m.colors.push_back(colours[i]);
      }
      // The walls get their own vertices, top then bottom, because their normals point sideways
      // while those of the surface point up.
      for (float side : {-1.0f, 1.0f}) {
        const Vec3 edge = centre + right * (half * side);
        m.positions.push_back(edge);
        m.positions.push_back(edge - up * thickness);
        for (int i = 0; i < 2; ++i) {
          m.normals.push_back(right * side);
          m.colors.push_back(kerbColor);
        }
      }
      if (base > 0) {
        // The third section has base 20 and joins to prev 10; this relies on exactly kPerSample
        // vertices being added per section.
        const std::uint32_t prev = base - kPerSample;
        for (std::uint32_t strip : {0u, 2u, 4u})
          AddQuad(m, prev + strip, prev + strip + 1, base + strip + 1, base + strip);
        // The two walls list their corners in opposite directions so that both face outwards.
        AddQuad(m, prev + 6, base + 6, base + 7, prev + 7);
        AddQuad(m, prev + 8, prev + 9, base + 9, base + 8);
      }
      keptForward = forward;
      keptAt = d;
    }
    if (last) break;
  }
  return m;
}

void RoadRibbon::Rebuild() {
  auto* path = gameObject().GetComponent<SplinePath>();
  auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
  if (!path || !renderer) {
    engine::Log::Warning("RoadRibbon on " + gameObject().Path() +
                         " needs a SplinePath and a MeshRenderer on its object");
    return;
  }
  // Sharing can fail, and the renderer then keeps the mesh it had.
  auto mesh = engine::MeshData::Share(Build(*path));
  if (!mesh) {
    engine::Log::Warning("RoadRibbon on " + gameObject().Path() + ": " + mesh.message());
    return;
  }
  renderer->SetMesh(std::move(*mesh));
}

void RoadRibbon::Start() {
  // The first build is made directly, so the road does not wait for a path update.
  Rebuild();
  // Held weakly by the event: a destroyed ribbon is never called.
  if (auto* path = gameObject().GetComponent<SplinePath>())
    path->PathUpdated.Add<&RoadRibbon::Rebuild>(this);
}

void RoadRibbon::VisitFields(engine::FieldVisitor& v) {
  v.Field("width", width);
  v.Field("kerbWidth", kerbWidth);
  v.Field("thickness", thickness);
  v.Field("lift", lift);
  v.Field("roadColor", roadColor);
  v.Field("kerbColor", kerbColor);
}

}  // namespace kits::spline
