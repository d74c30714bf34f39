// The mediation wrapper: one per process, reached through the game state's creation step.
// Only its presence matters so far; the mediation flow builds on this component.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Sylvex {

class Sylvex final : public engine::Component {};

}  // namespace TorvelInteractive::Sylvex
