#include "kits/mediation/MediationSdk.h"

#include "engine/Runtime.h"

namespace kits::mediation {

MediationSdk& MediationSdk::Instance() {
  return engine::Runtime::Current().Singleton<MediationSdk>();
}

bool MediationSdk::ShowRewardedVideo() {
  if (!rewarded_available_ || showing_) return false;
  showing_ = true;
  rewarded_available_ = false;  // a shown video is used up
  return true;
}

void MediationSdk::GrantReward() {
  if (!showing_) return;
  showing_ = false;
  OnRewarded.Raise();
}

}  // namespace kits::mediation
