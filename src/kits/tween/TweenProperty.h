// What a tween animates on its target object. Start values are read from the target when the
// tween starts (after its delay), so a tween appended to a sequence starts where the one before
// it ended.
#pragma once

#include <functional>
#include <variant>

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace kits::tween {

// Read and write access to a colour owned by someone else, such as a material of a renderer
// component. A component plugs in by handing out both functions; they should hold their owner
// weakly (engine::Ref) and do nothing once it is gone, since a component can be destroyed while
// its object, the tween's target, lives on:
//   ColorAccess{[r = engine::Ref<Renderer>(self)] { return r ? r->color : engine::Color{}; },
//               [r = engine::Ref<Renderer>(self)](engine::Color c) { if (r) r->color = c; }}
struct ColorAccess {
  std::function<engine::Color()> get;
  std::function<void(engine::Color)> set;
};

struct WorldPositionChange {
  engine::Vec3 to;
  engine::Vec3 from{};
};
struct LocalYChange {
  float to;
  float from = 0;
};
struct LocalZChange {
  float to;
  float from = 0;
};
// World rotation, interpolated the shortest way between the two orientations.
struct RotationChange {
  engine::Quat to;
  engine::Quat from{};
};
// Local scale to (to, to, to).
struct UniformScaleChange {
  float to;
  engine::Vec3 from{};
};
struct ColorChange {
  ColorAccess access;
  engine::Color to;
  engine::Color from{};
};

// monostate: released, animates nothing.
using TweenProperty = std::variant<std::monostate, WorldPositionChange, LocalYChange, LocalZChange,
                                   RotationChange, UniformScaleChange, ColorChange>;

// Reads the start value from the target.
void CaptureStart(TweenProperty& property, engine::GameObject& target);
// Sets the target to the value at eased progress `t` (0 start, 1 end; beyond for overshoot).
void ApplyAt(const TweenProperty& property, engine::GameObject& target, float t);

}  // namespace kits::tween
