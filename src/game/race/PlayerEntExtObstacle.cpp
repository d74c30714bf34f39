/*
 * Reacts to the player's colliders crossing a trigger volume, with obstType deciding which half of
 * the work a volume does. An Enter volume deals with the tutorial hint first, then finds the rider
 * and hands its camera the zone's offsets. An Exit volume lowers the camera's hurdle flag and ends
 * the rider's ramp state. Both reach the rider through one lookup, whose result stays in
 * PlayerReference for later contacts.
 */
#include "game/race/PlayerEntExtObstacle.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/persistence/SaveData.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

namespace {

// At this scale one real second advances game time by 0.01 s, so the race all but stands still
// without a scale of zero.
constexpr double kTutorialTimeScale = 0.01;

// A rider's colliders may sit on children of the body tagged "Player".
bool IsPlayer(engine::Collider& collider) {
  if (collider.gameObject().CompareTag("Player")) return true;
  auto* body = collider.AttachedRigidbody();
  return body && body->gameObject().CompareTag("Player");
}

bool TutorialPending() {
  const Generic::SaveData* save = Generic::SaveData::Instance();
  return save && save->PlayTutorial;
}

}  // namespace

void PlayerEntExtObstacle::VisitFields(engine::FieldVisitor& v) {
  v.Field("obstType", obstType);
  v.Field("CamerNewPosition", CamerNewPosition);
  v.Field("CameraNewRotation", CameraNewRotation);
  v.Field("PlayerReference", PlayerReference);
  v.Field("TutorialObject", TutorialObject);
}

void PlayerEntExtObstacle::Start() {
  TutorialObject = runtime().objects().FindWithTag("TutorialObj");
}

void PlayerEntExtObstacle::OnTriggerEnter(engine::Collider& other) {
  if (obstType != ObstacleType::Enter || !IsPlayer(other)) return;
  // The search in Start can come up empty, so it is repeated here, but only while the save still
  // asks for the tutorial.
  if (TutorialPending() && !TutorialObject)
    TutorialObject = runtime().objects().FindWithTag("TutorialObj");
  if (TutorialObject) ShowTutorialHint();
  PathFollower* rider = Rider(other);
  if (!rider) return;
  auto* camera = rider->CameraHandle.Get();
  if (!camera) {
    engine::Log::Warning("PlayerEntExtObstacle: the player's rider has no camera");
    return;
  }
  camera->SetNewPosRot(CamerNewPosition, CameraNewRotation);
  camera->HurdleDetected = true;
}

void PlayerEntExtObstacle::OnTriggerExit(engine::Collider& other) {
  if (obstType != ObstacleType::Exit || !IsPlayer(other)) return;
  PathFollower* rider = Rider(other);
  if (!rider) return;
  // A rider without a camera is tolerated here, so the ramp flag below is cleared either way.
  if (auto* camera = rider->CameraHandle.Get()) camera->HurdleDetected = false;
  rider->RampStarted = false;
}

PathFollower* PlayerEntExtObstacle::Rider(engine::Collider& other) {
  // Once the reference is filled, `other` is no longer consulted: one volume serves one rider.
  if (!PlayerReference) PlayerReference = other.gameObject().GetComponentInParent<PathFollower>();
  if (!PlayerReference)
    engine::Log::Warning("PlayerEntExtObstacle: " + other.gameObject().Path() +
                         " is tagged \"Player\" but has no PathFollower");
  return PlayerReference.Get();
}

// The hint shows only while its race shows the tutorial (an answered or finished one slows
// nothing), and in place of the race's first hint: one hint at a time.
void PlayerEntExtObstacle::ShowTutorialHint() {
  if (!TutorialObject->ActiveInHierarchy()) return;
  const auto& parts = TutorialObject->Children();
  if (parts.size() < 2) {
    engine::Log::Warning("PlayerEntExtObstacle: the tutorial hint has no second child");
    return;
  }
  // Leaves only the second child active; the size check above keeps index 1 in range.
  for (const auto& part : parts) part->SetActive(part == parts[1]);
  runtime().time().SetTimeScale(kTutorialTimeScale);
}

}  // namespace TorvelInteractive::Varn::GamePlay
