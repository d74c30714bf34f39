// The mediation wrapper's static events, one set per runtime like the wrapper. Its parts raise
// them; everyone else subscribes through the sinks Sylvex hands out.
#pragma once

#include "engine/Event.h"
#include "engine/Instance.h"

namespace TorvelInteractive::Sylvex {

struct SylvexEvents : engine::SingleInstance<SylvexEvents> {
  engine::Event<> mediationInitialized;
  engine::Event<> bannerLoaded;
  engine::Event<> rewardedCompleted;
};

}  // namespace TorvelInteractive::Sylvex
