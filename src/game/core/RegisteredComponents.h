// Components reached by the names their types are registered under, for the game state, which
// sits below the folders that define the services it makes and the audio controller it asks for.
#pragma once

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Generic {

// Adds a component of the type registered as `name`; logs an error when none is.
void AddRegistered(engine::GameObject& object, std::string_view name);
// True when an object anywhere in the loaded scenes, active or not, has one.
bool AnyObjectHas(engine::Runtime& runtime, std::string_view name);
// True when one is among the objects kept across scene loads: where only the live instance of a
// persistent single-instance component ends up (a second copy destroys itself before it would
// move there).
bool AnySurvivingObjectHas(engine::Runtime& runtime, std::string_view name);
// Calls the action `action` of the surviving component registered as `name`; false when there is
// no such component or it has no such action.
bool CallSurvivingAction(engine::Runtime& runtime, std::string_view name, std::string_view action);

}  // namespace TorvelInteractive::Varn::Generic
