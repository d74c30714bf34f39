/*
 * A property is used in two steps: CaptureStart reads the target into `from`, and ApplyAt later
 * writes a blend of `from` and `to` back to it. Capture has to come first, or the blend starts
 * from the default `from` of the struct. Both steps visit the variant with one lambda per
 * alternative, so a new kind of change needs a lambda in each.
 */
#include "kits/tween/TweenProperty.h"

#include "engine/GameObject.h"

namespace kits::tween {

namespace {

// Joins several lambdas into one visitor whose call operators form a single overload set. With no
// catch-all lambda among them, an unhandled alternative fails to compile.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;  // clang 14 does not deduce it for aggregates

// The end value exactly at the end, whatever the rounding of the interpolation.
template <class T>
T Mix(const T& from, const T& to, float t) {
  return t == 1.0f ? to : engine::Lerp(from, to, t);
}
// Being a non-template, this overload wins over the template for rotations, so they never go
// through Lerp.
engine::Quat Mix(const engine::Quat& from, const engine::Quat& to, float t) {
  return t == 1.0f ? to : engine::Slerp(from, to, t);
}

}  // namespace

void CaptureStart(TweenProperty& property, engine::GameObject& target) {
  engine::Transform& t = target.transform();
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](WorldPositionChange& p) { p.from = t.Position(); },
                 [&](LocalYChange& p) { p.from = t.LocalPosition().y; },
                 [&](LocalZChange& p) { p.from = t.LocalPosition().z; },
                 [&](RotationChange& p) { p.from = t.Rotation(); },
                 [&](UniformScaleChange& p) { p.from = t.LocalScale(); },
                 [](ColorChange& p) {
                   // Without a getter `from` keeps the value it had.
                   if (p.access.get) p.from = p.access.get();
                 },
             },
             property);
}

void ApplyAt(const TweenProperty& property, engine::GameObject& target, float t) {
  engine::Transform& tr = target.transform();
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](const WorldPositionChange& p) { tr.SetPosition(Mix(p.from, p.to, t)); },
                 [&](const LocalYChange& p) {
                   // The other two axes are read afresh on each call, so something else may move
                   // them meanwhile: at (1, 0, 5) with y reaching 2, the result is (1, 2, 5).
                   engine::Vec3 local = tr.LocalPosition();
                   local.y = Mix(p.from, p.to, t);
                   tr.SetLocalPosition(local);
                 },
                 [&](const LocalZChange& p) {
                   engine::Vec3 local = tr.LocalPosition();
                   local.z = Mix(p.from, p.to, t);
                   tr.SetLocalPosition(local);
                 },
                 [&](const RotationChange& p) { tr.SetRotation(Mix(p.from, p.to, t)); },
                 [&](const UniformScaleChange& p) {
                   // The start is kept per axis, so an uneven scale evens out on the way: (1, 2,
                   // 4) to 2 ends at (2, 2, 2).
                   tr.SetLocalScale(Mix(p.from, engine::Vec3{p.to, p.to, p.to}, t));
                 },
                 [&](const ColorChange& p) {
                   if (p.access.set) p.access.set(Mix(p.from, p.to, t));
                 },
             },
             property);
}

}  // namespace kits::tween
