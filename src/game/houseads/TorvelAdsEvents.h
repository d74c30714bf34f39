// The house-ad system's events, one set per runtime like the system; TorvelAds names them.
#pragma once

#include "engine/Event.h"
#include "engine/Instance.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::TorvelAds {

struct TorvelAdsEvents : engine::SingleInstance<TorvelAdsEvents> {
  engine::Event<> adsInitialized;
  engine::Event<> videoAdReady;
  engine::Event<Shared::AdTypes> adReady;
};

}  // namespace TorvelInteractive::TorvelAds
