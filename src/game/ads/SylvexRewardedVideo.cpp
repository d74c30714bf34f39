#include "game/ads/SylvexRewardedVideo.h"
#include "game/ads/SylvexEvents.h"

#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"

namespace TorvelInteractive::Sylvex {

using kits::mediation::MediationSdk;
using Shared::SharedUtils;

bool SylvexRewardedVideo::IsRewardedVideoAvailable() const {
  return MediationSdk::Instance().IsRewardedVideoAvailable();
}

bool SylvexRewardedVideo::BeginRewardedShow() {
  if (!IsRewardedVideoAvailable()) return false;
  SharedUtils::ShowMessage_Sylvex("Showing RewardedVideo.");
  return MediationSdk::Instance().ShowRewardedVideo();
}

void SylvexRewardedVideo::Connect(MediationSdk& sdk) {
  connections_.push_back(
      sdk.OnRewardedVideoAvailabilityChanged.Add<&SylvexRewardedVideo::RewardedAvailabilityChanged>(
          this));
  connections_.push_back(sdk.OnRewarded.Add<&SylvexRewardedVideo::Rewarded>(this));
  connections_.push_back(sdk.OnRewardedVideoClosed.Add<&SylvexRewardedVideo::RewardedClosed>(this));
}

void SylvexRewardedVideo::RewardedAvailabilityChanged(bool available) {
  isRewardedVideoAvailable = available;
  SharedUtils::ShowMessage_Sylvex("RewardedVideo Loaded.");
}

// The caller's subscription is taken off before it is paid, so a reward pays once.
void SylvexRewardedVideo::Rewarded(const std::string&) {
  SharedUtils::ShowMessage_Sylvex("RewardedVideo completed.");
  const std::uint64_t show = rewarded_shows_;
  reward_for_show_.Raise();
  if (show == rewarded_shows_) reward_for_show_.Clear();  // unless the payee showed another
  SylvexEvents::Instance().rewardedCompleted.Raise();
}

// The reward may still come: a network may report it after the close.
void SylvexRewardedVideo::RewardedClosed() {
  if (reward_for_show_.HasSubscribers()) owner_.StartRoutine(DropUnearnedReward(rewarded_shows_));
}

// Real time: the reward of a video closed during a pause is not waited for any longer.
engine::Routine SylvexRewardedVideo::DropUnearnedReward(std::uint64_t show) {
  co_await engine::WaitRealtime(kRewardAfterCloseSeconds);
  if (show == rewarded_shows_) reward_for_show_.Clear();  // unless the caller showed another
}

}  // namespace TorvelInteractive::Sylvex
