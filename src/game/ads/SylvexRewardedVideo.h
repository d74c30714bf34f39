// Rewarded videos: availability is the network's answer, asked anew each time. A caller that
// shows a video for itself is paid once, whether the network reports the reward before the
// video's close or after it; a refused or unfinished video leaves no subscription behind.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::Sylvex {

class SylvexRewardedVideo {
 public:
  // How long a reward may come after its video closed (networks report it up to about a second
  // later); after that, the video was closed before it was earned.
  static constexpr double kRewardAfterCloseSeconds = 5;

  // `owner` runs the routine that drops an unearned reward.
  explicit SylvexRewardedVideo(engine::Component& owner) : owner_(owner) {}

  bool isRewardedVideoAvailable = false;  // as the network last reported it

  bool IsRewardedVideoAvailable() const;
  // Shows a video for whoever listens to the wrapper's OnRewardedVideoCompleted.
  void ShowRewardedVideo() { (void)BeginRewardedShow(); }
  // Shows a video whose reward pays `caller` only, once. A destroyed caller is never called.
  template <auto Method, std::derived_from<engine::Component> T>
  bool ShowRewardedVideo(T* caller) {
    if (!BeginRewardedShow()) return false;
    ++rewarded_shows_;
    reward_for_show_.Clear();
    reward_for_show_.Add<Method>(caller);
    return true;
  }
  template <auto Method, class T>
  void CancelRewardedVideo(T* caller) {
    reward_for_show_.Remove<Method>(caller);
  }
  // A caller waits for the reward of its video: the video shows, or closed a moment ago.
  bool RewardPending() const { return reward_for_show_.HasSubscribers(); }

  void Connect(kits::mediation::MediationSdk& sdk);
  void Disconnect() { connections_.clear(); }

 private:
  bool BeginRewardedShow();
  void RewardedAvailabilityChanged(bool available);
  void Rewarded(const std::string& placement);
  void RewardedClosed();
  engine::Routine DropUnearnedReward(std::uint64_t show);

  engine::Component& owner_;
  std::uint64_t rewarded_shows_ = 0;
  engine::Event<> reward_for_show_;  // the caller of the video showing now
  std::vector<engine::Connection> connections_;
};

}  // namespace TorvelInteractive::Sylvex
