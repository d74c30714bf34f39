/*
 * Binds the track-side component classes to string names in the registry it is given.
 */
#include "game/race/TrackComponents.h"

#include "game/race/DestroyRagdoll.h"
#include "game/race/FinishLine.h"
#include "game/race/HurdlesHandle.h"
#include "game/race/LevelAISpawner.h"
#include "game/race/ObstacleMotionController.h"
#include "game/race/PlayerEntExtObstacle.h"

namespace TorvelInteractive::Varn::GamePlay {

// LevelSpawner and PositionCalculate have no include of the same name above, so search by class
// rather than by file name when looking for them.
void RegisterTrackComponents(engine::ComponentRegistry& registry) {
  registry.Register<LevelSpawner>("LevelSpawner");
  registry.Register<ObstacleMotionController>("ObstacleMotionController");
  registry.Register<PlayerEntExtObstacle>("PlayerEntExtObstacle");
  registry.Register<PositionCalculate>("PositionCalculate");
  registry.Register<DestroyRagdoll>("DestroyRagdoll");
  registry.Register<HurdlesHandle>("HurdlesHandle");
}

}  // namespace TorvelInteractive::Varn::GamePlay
