// The network banner: the first show only starts a load, the loaded banner is hidden at once and
// the next show displays it; a hide destroys it and loads the next. Where a screen wants a banner
// and the network has none to give, the house banner stands in until the network's shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::TorvelAds {
class TorvelAds;
}

namespace TorvelInteractive::Sylvex {

class SylvexBanner {
 public:
  // `houseAds`: the wrapper's house-ad system, the stand-in; unset until house ads start.
  explicit SylvexBanner(const engine::Ref<TorvelAds::TorvelAds>& houseAds) : houseAds_(houseAds) {}

  bool isBannerLoaded = false;

  void RequestBanner();
  bool IsBannerAvailable();
  void ShowBanner();
  void HideBanner();
  // The banner on the screen now, as it was loaded (size and edge); none while no banner shows.
  std::optional<kits::mediation::BannerPlacement> ShownBanner() const;

  // The network's banner events, from the wrapper's start until Disconnect.
  void Connect(kits::mediation::MediationSdk& sdk);
  void Disconnect() { connections_.clear(); }

 private:
  void BannerLoaded();
  void BannerLoadFailed(const std::string& error);
  void ShowHouseBanner();
  void HideHouseBanner();

  const engine::Ref<TorvelAds::TorvelAds>& houseAds_;
  bool bannerWanted_ = false;  // a screen asked for a banner and has not hidden it since
  bool bannerShown_ = false;   // displayed, and neither hidden nor reloaded since
  kits::mediation::BannerPlacement bannerRequested_;  // of the latest load
  std::vector<engine::Connection> connections_;
};

}  // namespace TorvelInteractive::Sylvex
