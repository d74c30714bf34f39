// Making tweens. Each plays on its target object, which it holds weakly, in game time, from the
// next frame on; it is killed silently when the object is destroyed. Start values are read when
// a tween starts, after its delay.
//
//   Sequence swing = MakeSequence(runtime);
//   swing.Append(MoveLocalZTo(saw, 4, 1).SetEase(Ease::InOutSine))
//       .Append(MoveLocalZTo(saw, 0, 1).SetEase(Ease::InOutSine))
//       .SetLoops(-1);
#pragma once

#include "engine/Math.h"
#include "kits/tween/Ease.h"
#include "kits/tween/Sequence.h"
#include "kits/tween/Tween.h"
#include "kits/tween/TweenManager.h"
#include "kits/tween/TweenProperty.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace kits::tween {

Tween MoveTo(engine::GameObject& target, engine::Vec3 worldPosition, double seconds);
Tween MoveLocalYTo(engine::GameObject& target, float y, double seconds);
Tween MoveLocalZTo(engine::GameObject& target, float z, double seconds);
// World rotation to the given Euler angles (engine convention), the shortest way: a target of
// (0, 360, 0) is the unrotated orientation, reached without a full turn.
Tween RotateTo(engine::GameObject& target, engine::Vec3 eulerDegrees, double seconds);
// Local scale to (scale, scale, scale).
Tween ScaleTo(engine::GameObject& target, float scale, double seconds);
// A colour reached through `access`, such as a material's (see ColorAccess); it is set only
// while `target` lives.
Tween ColorTo(engine::GameObject& target, ColorAccess access, engine::Color color, double seconds);

// An empty sequence that plays in `runtime` once tweens are appended.
Sequence MakeSequence(engine::Runtime& runtime);

// Kills every tween and sequence that animates `target`, without completion callbacks.
void Kill(engine::GameObject& target);

}  // namespace kits::tween
