// Layout of a widget inside its parent's rectangle. Units are canvas units, Y up, origin at the
// parent's lower-left corner.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  // Shares more than an edge with `o`.
  bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform : public Component {
 public:
  // Anchors: fractions of the parent rectangle; equal anchors pin a point, spread anchors stretch.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  // The point of this rectangle (fractions of its size) that anchoredPosition places.
  Vec2 pivot{0.5f, 0.5f};
  // Offset of the pivot from the anchor point the pivot picks between the anchors.
  Vec2 anchoredPosition{};
  // Size beyond the anchors' span.
  Vec2 sizeDelta{100, 100};

  Rect RectIn(const Rect& parent) const;
  // The rectangle on the nearest canvas above (a canvas's own object fills it), through the
  // rectangles of the objects in between; objects without a RectTransform pass their parent's on.
  Rect RectOnCanvas(Vec2 canvasSize) const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  // Adding or removing one changes the UI's layout.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
