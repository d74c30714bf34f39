// Network interstitials and the interval between interstitials, which house interstitials keep
// too: after one closes, none may show for adTimer seconds of real time. One interstitial at a
// time, the network's or a house one.
#pragma once

#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "kits/mediation/MediationSdk.h"

namespace engine {
class Component;
}

namespace TorvelInteractive::TorvelAds {
class TorvelAds;
}

namespace TorvelInteractive::Sylvex {

class SylvexInterstitial {
 public:
  // `owner` runs the interval's routines; `houseAds` is the wrapper's house-ad system.
  SylvexInterstitial(engine::Component& owner, const engine::Ref<TorvelAds::TorvelAds>& houseAds)
      : owner_(owner), houseAds_(houseAds) {}

  bool isInterstitialLoaded = false;
  float adTimer = 20;  // seconds between interstitials
  bool canShowAd = false;

  // The interval of the settings, running from the wrapper's creation when they switch it on.
  void StartInterval();
  void RequestInterstitial();
  bool IsInterstitialAvailable();
  bool ShowInterstitial();
  void ResetAdTimer();
  // A network interstitial or a house one is on screen: no other may open over it.
  bool InterstitialOnScreen() const;

  void Connect(kits::mediation::MediationSdk& sdk);
  void Disconnect() { connections_.clear(); }

 private:
  void InterstitialReady();
  void InterstitialClosed();
  void InterstitialShowFailed(const std::string& error);
  engine::Routine IntervalTimer(double seconds);

  engine::Component& owner_;
  const engine::Ref<TorvelAds::TorvelAds>& houseAds_;
  bool interstitialShowing_ = false;  // the network's, from its show to its close
  std::vector<engine::Connection> connections_;
};

}  // namespace TorvelInteractive::Sylvex
