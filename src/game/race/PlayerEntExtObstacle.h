// A trigger volume that opens (Enter) or closes (Exit) an obstacle zone for the player's rider:
// entering switches the race camera to the zone's framing (and slows time for the tutorial hint),
// leaving returns the camera to normal follow and ends ramp mode.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsListener.h"

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower;

enum class ObstacleType { Enter = 0, Exit = 1 };

class PlayerEntExtObstacle : public engine::Component, public engine::PhysicsListener {
 public:
  ObstacleType obstType = ObstacleType::Enter;
  // Camera offset for the zone, in the player rider's local frame.
  engine::Vec3 CamerNewPosition;
  // Look-direction offset for the zone.
  engine::Vec3 CameraNewRotation;
  // Run time: the player's rider, cached on first contact.
  engine::Ref<PathFollower> PlayerReference;
  // Run time: the tutorial hint, tagged "TutorialObj".
  engine::Ref<engine::GameObject> TutorialObject;

  void VisitFields(engine::FieldVisitor& v) override;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  void Start() override;

 private:
  // The cached rider, or the one that owns `other`.
  PathFollower* Rider(engine::Collider& other);
  void ShowTutorialHint();
};

}  // namespace TorvelInteractive::Varn::GamePlay

template <>
struct engine::EnumNames<TorvelInteractive::Varn::GamePlay::ObstacleType> {
  using E = TorvelInteractive::Varn::GamePlay::ObstacleType;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"Enter", E::Enter},
      {"Exit", E::Exit},
  }};
};
