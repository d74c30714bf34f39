/*
 * Binds the rider-side component classes to string names in the registry it is given.
 */
#include "game/race/RiderComponents.h"

#include "game/race/BikeEngineSound.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/Floating.h"
#include "game/race/PathFollower.h"
#include "game/race/PlayerIK.h"
#include "game/race/PlayerRotater.h"
#include "game/race/movewithmouse.h"

namespace TorvelInteractive::Varn::GamePlay {

// Each string repeats its class's exact spelling, including the lower-case movewithmouse. When
// renaming a class, check what still uses the old string before changing it.
void RegisterRiderComponents(engine::ComponentRegistry& registry) {
  registry.Register<PathFollower>("PathFollower");
  registry.Register<CameraFollowRotate>("CameraFollowRotate");
  registry.Register<PlayerIK>("PlayerIK");
  registry.Register<PlayerRotater>("PlayerRotater");
  registry.Register<Floating>("Floating");
  registry.Register<BikeEngineSound>("BikeEngineSound");
  registry.Register<movewithmouse>("movewithmouse");
}

}  // namespace TorvelInteractive::Varn::GamePlay
