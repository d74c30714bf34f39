/*
 * Hands the object to the runtime for delayed removal, once, as the component starts.
 */
#include "game/race/DestroyRagdoll.h"

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::GamePlay {

void DestroyRagdoll::Start() {
  runtime().objects().Destroy(&gameObject(), DestroyTime);
}

}  // namespace TorvelInteractive::Varn::GamePlay
