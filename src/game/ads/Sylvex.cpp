#include "game/ads/Sylvex.h"

#include "engine/Runtime.h"
#include "game/ads/MediationDataFetch.h"
#include "game/config/SharedUtils.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::Sylvex {

using Shared::SharedUtils;

namespace {
// The wrapper's static event, one per runtime like the wrapper.
struct RewardedVideoEvent : engine::SingleInstance<RewardedVideoEvent> {
  engine::Event<> completed;
};
}  // namespace

engine::Event<>& Sylvex::OnRewardedVideoCompleted() {
  return RewardedVideoEvent::Instance().completed;
}

void Sylvex::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
  kits::mediation::MediationSdk::Instance().OnRewarded.Add<&Sylvex::OnRewarded>(this);
}

void Sylvex::OnDestroy() {
  kits::mediation::MediationSdk::Instance().OnRewarded.Remove<&Sylvex::OnRewarded>(this);
}

void Sylvex::OnRewarded(const std::string&) {
  SharedUtils::ShowMessage_Sylvex("RewardedVideo completed.");
  OnRewardedVideoCompleted().Raise();
}

// Consent and the mediation network come with the advertising work; until they exist the start
// stops here and says what is missing, once it can be read (the log switch may come on later).
void Sylvex::Initialize() {
  if (startReported_) return;
  startReported_ = SharedUtils::Values().EnableLogs;
  SharedUtils::ShowWarning_Sylvex(
      "Mediation not started: the privacy consent step is not part of this build, so consent, "
      "mediation data, the mediation network and house ads do not run.");
}

void Sylvex::StartMediation() {
  SharedUtils::ShowMessage_Sylvex("Initializing Mediation!");
  StartRoutine(MediationStart());
}

engine::Routine Sylvex::MediationStart() {
  co_await MediationDataFetch::Run(&adTimer);
  SharedUtils::ShowWarning_Sylvex(
      "Mediation network not initialised: the network start is not part of this build.");
}

bool Sylvex::ShowInterstitial() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show interstitial before 30 seconds !");
    return false;
  }
  if (!isInterstitialLoaded) return false;
  SharedUtils::ShowMessage_Sylvex("Showing Interstitial.");
  return true;
}

void Sylvex::ShowBanner() {
  if (!isBannerLoaded) {
    SharedUtils::ShowMessage_Sylvex("Banner not loaded yet.");
    return;
  }
  SharedUtils::ShowMessage_Sylvex("Showing Banner.");
}

void Sylvex::HideBanner() {
  SharedUtils::ShowMessage_Sylvex("Destroying Banner.");
}

bool Sylvex::IsRewardedVideoAvailable() const {
  return kits::mediation::MediationSdk::Instance().IsRewardedVideoAvailable();
}

void Sylvex::ShowRewardedVideo() {
  if (!IsRewardedVideoAvailable()) return;
  SharedUtils::ShowMessage_Sylvex("Showing RewardedVideo.");
  kits::mediation::MediationSdk::Instance().ShowRewardedVideo();
}

bool Sylvex::ShowCrosspromoInterstitial() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show crosspromo interstitial before 30 seconds !");
    return false;
  }
  return false;
}

bool Sylvex::ShowCrosspromoInterstitialVideo() {
  return ShowCrosspromoInterstitial();
}

// The house-ad system is not started in this build, so no house advert is ever ready.
void Sylvex::ShowCrosspromoVideo() {
  SharedUtils::ShowMessage_Sylvex("Crosspromo video not ready.");
}

bool Sylvex::ShowCrosspromoNativeVideoAd() {
  return false;
}

bool Sylvex::ShowCrosspromoNativeAd() {
  return false;
}

void Sylvex::ShowConsentDialogue() {
  SharedUtils::ShowWarning_Sylvex("Privacy consent dialogue is not available in this build !");
}

void Sylvex::SceneLoadEvent(const std::string&, int) {}
void Sylvex::LevelStartEvent(int) {}
void Sylvex::LevelWinEvent(int) {}
void Sylvex::LevelFailedEvent(int) {}

}  // namespace TorvelInteractive::Sylvex
