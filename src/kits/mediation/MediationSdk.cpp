#include "kits/mediation/MediationSdk.h"

namespace kits::mediation {

std::unique_ptr<MediationSdk> MediationSdk::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedMediationSdk>();
}

bool ScriptedMediationSdk::ShowRewardedVideo() {
  if (!rewarded_available_ || showing_) return false;
  showing_ = true;
  rewarded_available_ = false;  // a shown video is used up
  ++shown_;
  return true;
}

void ScriptedMediationSdk::GrantReward() {
  if (!showing_) return;
  showing_ = false;
  OnRewarded.Raise();
}

}  // namespace kits::mediation
