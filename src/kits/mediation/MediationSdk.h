// The ad network SDK's client as the wrapper sees it. The scripted form (the default) stands in
// for the network: tests and autoplay say whether a rewarded video is loaded and when the player
// has earned its reward.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Event.h"
#include "engine/Services.h"

namespace kits::mediation {

class MediationSdk : public engine::Service<MediationSdk> {
 public:
  virtual ~MediationSdk() = default;

  virtual bool IsRewardedVideoAvailable() const = 0;
  // Shows a loaded rewarded video; false when none is loaded or one is showing. The reward comes
  // later, as OnRewarded.
  virtual bool ShowRewardedVideo() = 0;

  // Raised when the player watched a rewarded video to its end.
  engine::Event<> OnRewarded;

  static std::unique_ptr<MediationSdk> CreateDefault(engine::Runtime& runtime);
};

class ScriptedMediationSdk final : public MediationSdk {
 public:
  bool IsRewardedVideoAvailable() const override { return rewarded_available_; }
  bool ShowRewardedVideo() override;

  void SetRewardedVideoAvailable(bool available) { rewarded_available_ = available; }
  bool RewardedVideoShowing() const { return showing_; }
  std::int64_t RewardedVideosShown() const { return shown_; }
  // The player watched to the end: the video closes and OnRewarded is raised.
  void GrantReward();

 private:
  bool rewarded_available_ = false;
  bool showing_ = false;
  std::int64_t shown_ = 0;
};

}  // namespace kits::mediation
