// The road surface of a spline path: a ribbon along the path on the same object, built into the
// object's MeshRenderer as a custom mesh when the component starts and again whenever the path
// changes. Kerb strips along both edges, a thin slab seen from the side; it follows ramps and
// loops, turned with the rider's frame.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/MeshData.h"

namespace kits::spline {

class SplinePath;

class RoadRibbon : public engine::Component {
 public:
  float width = 3;         // world units across
  float kerbWidth = 0.3f;  // of each edge strip, inside the width
  float thickness = 0.25f;
  float lift = 0.03f;  // above the path, so the surface clears flat ground at the path's height
  engine::Color roadColor{0.3f, 0.3f, 0.33f, 1};
  engine::Color kerbColor{0.92f, 0.92f, 0.92f, 1};

  // The ribbon of `path` in the space of `path`'s object.
  engine::MeshData Build(const SplinePath& path) const;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void Rebuild();
};

}  // namespace kits::spline
