// The ad network SDK's client as the wrapper sees it. Scripted here: tests and autoplay say
// whether a rewarded video is loaded and when the player has earned its reward.
#pragma once

#include "engine/Event.h"

namespace kits::mediation {

class MediationSdk {
 public:
  static MediationSdk& Instance();

  bool IsRewardedVideoAvailable() const { return rewarded_available_; }
  void SetRewardedVideoAvailable(bool available) { rewarded_available_ = available; }
  // Shows a loaded rewarded video; the reward arrives later through GrantReward.
  bool ShowRewardedVideo();
  bool RewardedVideoShowing() const { return showing_; }
  // The player watched to the end: the video closes and OnRewarded is raised.
  void GrantReward();

  engine::Event<> OnRewarded;

 private:
  bool rewarded_available_ = false;
  bool showing_ = false;
};

}  // namespace kits::mediation
