#include "present/MeshGeometry.h"

#include <cmath>

namespace present {

using engine::Vec3;

namespace {

// Appends a quad of four corners (counter-clockwise from outside) with one normal.
void AddFace(MeshGeometry& g, const Vec3& normal, const Vec3 (&corners)[4]) {
  const auto base = static_cast<std::uint32_t>(g.vertices.size());
  for (const Vec3& c : corners) g.vertices.push_back({c, normal, {}});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g.indices.push_back(base + i);
}

// A ring of `segments` + 1 vertices at height y and radius r (the seam vertex repeated).
void AddRing(MeshGeometry& g, float y, float r, float normalY, int segments) {
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 out{std::cos(a), 0, std::sin(a)};
    const Vec3 normal = Vec3{out.x * r, normalY, out.z * r}.Normalized();
    g.vertices.push_back({{out.x * r, y, out.z * r}, normal, {}});
  }
}

// Joins consecutive rings added with AddRing, from `firstRing` on.
void JoinRings(MeshGeometry& g, std::uint32_t firstVertex, int rings, int segments) {
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a =
          firstVertex + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      const std::uint32_t b = a + stride;
      // Rings go up in y and around counter-clockwise seen from above: outward-facing order.
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) g.indices.push_back(i);
    }
}

// A disc closing a cylinder at height y, facing up (+1) or down (-1).
void AddCap(MeshGeometry& g, float y, float facing, int segments) {
  const auto centre = static_cast<std::uint32_t>(g.vertices.size());
  const Vec3 normal{0, facing, 0};
  g.vertices.push_back({{0, y, 0}, normal, {}});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
    g.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, normal, {}});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
    if (facing > 0) {
      for (std::uint32_t i : {centre, a + 1, a}) g.indices.push_back(i);
    } else {
      for (std::uint32_t i : {centre, a, a + 1}) g.indices.push_back(i);
    }
  }
}

// Rings of a sphere of `radius` from latitude `from` to `to` (radians, -pi/2 at the bottom),
// centred at height `lift`.
void AddSphereBand(MeshGeometry& g, float from, float to, float radius, float lift, int rings,
                   int segments) {
  const auto first = static_cast<std::uint32_t>(g.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float lat = from + (to - from) * static_cast<float>(r) / static_cast<float>(rings);
    const auto ring = static_cast<std::uint32_t>(g.vertices.size());
    AddRing(g, lift + radius * std::sin(lat), radius * std::cos(lat), 0, segments);
    // A sphere point's normal is its direction from the centre.
    for (std::uint32_t v = ring; v < g.vertices.size(); ++v) {
      const Vec3 p = g.vertices[v].position;
      const Vec3 n = Vec3{p.x, p.y - lift, p.z}.Normalized();
      g.vertices[v].normal = n == Vec3{} ? Vec3{0, std::sin(lat) > 0 ? 1.f : -1.f, 0} : n;
    }
  }
  JoinRings(g, first, rings + 1, segments);
}

}  // namespace

MeshGeometry BoxGeometry() {
  MeshGeometry g;
  const float h = 0.5f;
  AddFace(g, {1, 0, 0}, {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}});
  AddFace(g, {-1, 0, 0}, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}});
  AddFace(g, {0, 1, 0}, {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}});
  AddFace(g, {0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});
  AddFace(g, {0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});
  AddFace(g, {0, 0, -1}, {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}});
  return g;
}

MeshGeometry SphereGeometry(int rings, int segments) {
  MeshGeometry g;
  AddSphereBand(g, -engine::kPi / 2, engine::kPi / 2, 0.5f, 0, rings, segments);
  return g;
}

MeshGeometry CylinderGeometry(int segments) {
  MeshGeometry g;
  AddRing(g, -0.5f, 0.5f, 0, segments);
  AddRing(g, 0.5f, 0.5f, 0, segments);
  JoinRings(g, 0, 2, segments);
  AddCap(g, 0.5f, 1, segments);
  AddCap(g, -0.5f, -1, segments);
  return g;
}

MeshGeometry CapsuleGeometry(int rings, int segments) {
  // Two hemispheres whose equators are joined by the straight part.
  MeshGeometry g;
  AddSphereBand(g, -engine::kPi / 2, 0, 0.5f, -0.5f, rings, segments);
  AddSphereBand(g, 0, engine::kPi / 2, 0.5f, 0.5f, rings, segments);
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  const std::uint32_t lowerEquator = static_cast<std::uint32_t>(rings) * stride;
  JoinRings(g, lowerEquator, 2, segments);
  return g;
}

MeshGeometry QuadGeometry() {
  MeshGeometry g;
  AddFace(g, {0, 0, -1}, {{0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
  return g;
}

MeshGeometry PlaneGeometry() {
  MeshGeometry g;
  AddFace(g, {0, 1, 0}, {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}});
  return g;
}

}  // namespace present
