// What the house-ad system asks of the mediation wrapper it serves: which formats are switched
// on, whether an interstitial may open now, and where its displays and clicks go. The wrapper is
// the host of the system it adds to its own object; the system finds it there, so this folder
// never names the wrapper.
#pragma once

#include <string>

#include "game/enums/Enums.h"

namespace TorvelInteractive::TorvelAds {

class HouseAdHost {
 public:
  // The mediation settings' switch of the format.
  virtual bool HouseFormatEnabled(Shared::AdTypes type) const = 0;
  // The interstitial interval is over.
  virtual bool IntervalOver() const = 0;
  // An interstitial, the network's or a house one, is on screen.
  virtual bool AnyInterstitialOnScreen() const = 0;
  // A house interstitial was closed: the interval starts again.
  virtual void RestartInterval() = 0;
  virtual void ReportHouseAdDisplayed(Shared::AdTypes type, const std::string& appName) = 0;
  virtual void ReportHouseAdClicked(Shared::AdTypes type, const std::string& appName) = 0;

 protected:
  ~HouseAdHost() = default;
};

}  // namespace TorvelInteractive::TorvelAds
