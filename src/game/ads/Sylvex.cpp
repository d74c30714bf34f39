#include "game/ads/Sylvex.h"

#include "engine/LogText.h"
#include "engine/Runtime.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/SylvexSettings.h"
#include "game/ads/Sylvex_Facebook.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::Sylvex {

using kits::mediation::MediationSdk;
using Shared::Platforms;
using Shared::SharedUtils;

namespace {
// The wrapper's static events, one set per runtime like the wrapper.
struct WrapperEvents : engine::SingleInstance<WrapperEvents> {
  engine::Event<> mediationInitialized;
  engine::Event<> bannerLoaded;
  engine::Event<> rewardedCompleted;
};

MediationSdk& Sdk() {
  return MediationSdk::Instance();
}
}  // namespace

engine::Event<>& Sylvex::OnMediationInitialized() {
  return WrapperEvents::Instance().mediationInitialized;
}
engine::Event<>& Sylvex::OnBannerAdLoaded() {
  return WrapperEvents::Instance().bannerLoaded;
}
engine::Event<>& Sylvex::OnRewardedVideoCompleted() {
  return WrapperEvents::Instance().rewardedCompleted;
}

void Sylvex::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
  runtime().application().OnApplicationPause.Add<&Sylvex::OnApplicationPause>(this);
  adTimer = SylvexSettings::GetAdTimer();
  if (SylvexSettings::IsAdTimerEnabled()) {
    canShowAd = false;
    StartRoutine(IntervalTimer(adTimer));
  } else {
    canShowAd = true;
  }
}

void Sylvex::OnDestroy() {
  UnsubscribeHandlers();
}

void Sylvex::Initialize() {
  if (gameObject().GetComponent<Sylvex_PrivacyConsent>()) return;
  auto& privacy = gameObject().AddComponent<Sylvex_PrivacyConsent>();
  _Privacy = &privacy;
  privacy.InitializePrivacy();
}

// Closing the dialogue again while the first fetch is out must not start a second network.
void Sylvex::StartMediation() {
  if (mediation_starting_ || IsInitialized) return;
  mediation_starting_ = true;
  SharedUtils::ShowMessage_Sylvex("Initializing Mediation!");
  StartRoutine(MediationStart());
}

engine::Routine Sylvex::MediationStart() {
  co_await MediationDataFetch::Run(&adTimer);
  InitializeMediation();
}

void Sylvex::SetGDPRConsent() {
  ConsentGiven = runtime().prefs().GetInt(Sylvex_PrivacyConsent::kConsentKey) == 1;
}

void Sylvex::SetMediationKey() {
  const SylvexSettings& s = SylvexSettings::Instance();
  switch (SylvexSettings::GetPlatform()) {
    case Platforms::Apple:
      MED_KEY = s.MEDKEY_Apple;
      break;
    case Platforms::Google:
    case Platforms::Amazon:
    case Platforms::UDP:
      MED_KEY = s.MEDKEY_Google;  // the Amazon and UDP builds run on the Google key
      break;
  }
}

void Sylvex::InitializeMediation() {
  mediation_starting_ = false;
  SetMediationKey();
  if (MED_KEY.empty()) {
    IsInitialized = false;
    SharedUtils::ShowError_Sylvex("Mediation key is empty. Aborting initialization !");
  } else if (!IsInitialized) {
    IsInitialized = true;
    OnMediationInitialized().Raise();
    SetGDPRConsent();
    SendConsentToNetwork();
    if (SylvexSettings::GetValidation()) Sdk().ValidateIntegration();
    Sdk().Init(MED_KEY);
    SubscribeHandlers();
    StartAnalytics();
  }
  StartCrosspromo();
}

void Sylvex::SendConsentToNetwork() {
  Sdk().SetConsent(ConsentGiven);
  Sdk().SetMetaData("do_not_sell", ConsentGiven ? "false" : "true");
  Sdk().SetMetaData("is_child_directed", "false");
  Sdk().SetMetaData("AdColony_COPPA", "false");
  Sdk().SetMetaData("AppLovin_AgeRestrictedUser", "false");
}

void Sylvex::SubscribeHandlers() {
  if (handlers_subscribed_) return;
  handlers_subscribed_ = true;
  MediationSdk& sdk = Sdk();
  sdk.OnBannerLoaded.Add<&Sylvex::BannerLoaded>(this);
  sdk.OnBannerLoadFailed.Add<&Sylvex::BannerLoadFailed>(this);
  sdk.OnInterstitialReady.Add<&Sylvex::InterstitialReady>(this);
  sdk.OnInterstitialClosed.Add<&Sylvex::InterstitialClosed>(this);
  sdk.OnInterstitialShowFailed.Add<&Sylvex::InterstitialShowFailed>(this);
  sdk.OnRewardedVideoAvailabilityChanged.Add<&Sylvex::RewardedAvailabilityChanged>(this);
  sdk.OnRewarded.Add<&Sylvex::Rewarded>(this);
  sdk.OnRewardedVideoClosed.Add<&Sylvex::RewardedClosed>(this);
}

void Sylvex::UnsubscribeHandlers() {
  if (!handlers_subscribed_) return;
  handlers_subscribed_ = false;
  MediationSdk& sdk = Sdk();
  sdk.OnBannerLoaded.Remove<&Sylvex::BannerLoaded>(this);
  sdk.OnBannerLoadFailed.Remove<&Sylvex::BannerLoadFailed>(this);
  sdk.OnInterstitialReady.Remove<&Sylvex::InterstitialReady>(this);
  sdk.OnInterstitialClosed.Remove<&Sylvex::InterstitialClosed>(this);
  sdk.OnInterstitialShowFailed.Remove<&Sylvex::InterstitialShowFailed>(this);
  sdk.OnRewardedVideoAvailabilityChanged.Remove<&Sylvex::RewardedAvailabilityChanged>(this);
  sdk.OnRewarded.Remove<&Sylvex::Rewarded>(this);
  sdk.OnRewardedVideoClosed.Remove<&Sylvex::RewardedClosed>(this);
}

void Sylvex::StartCrosspromo() {
  if (gameObject().GetComponent<TorvelAds::TorvelAds>()) return;
  SharedUtils::ShowMessage_Sylvex("Initializing Crosspromo!");
  auto& houseAds = gameObject().AddComponent<TorvelAds::TorvelAds>();
  _TorvelAds = &houseAds;
  houseAds.Initialize();
}

void Sylvex::StartAnalytics() {
  SharedUtils::ShowMessage_Sylvex("Initializing Analytics !");
  if (!gameObject().GetComponent<Sylvex_GameAnalytics>()) {
    auto& analytics = gameObject().AddComponent<Sylvex_GameAnalytics>();
    _GameAnalytics = &analytics;
    analytics.InitializeAnalytics();
  }
  if (!gameObject().GetComponent<Sylvex_Facebook>()) gameObject().AddComponent<Sylvex_Facebook>();
}

// Banners

void Sylvex::RequestBanner() {
  isBannerLoaded = false;
  SharedUtils::ShowMessage_Sylvex("Requesting Banner.");
  const auto size = static_cast<kits::mediation::BannerSize>(SylvexSettings::GetBannerSize());
  bannerRequested_ = {size, SylvexSettings::Instance().BannerPosition};
  Sdk().LoadBanner(size, bannerRequested_.position);
}

bool Sylvex::IsBannerAvailable() {
  if (isBannerLoaded) return true;
  RequestBanner();
  return false;
}

void Sylvex::ShowBanner() {
  bannerWanted_ = true;
  if (!isBannerLoaded) {
    RequestBanner();
    return;
  }
  SharedUtils::ShowMessage_Sylvex("Showing Banner.");
  HideCrosspromoBanner();  // a stand-in from a failed load gives way
  Sdk().DisplayBanner();
  bannerShown_ = true;
}

void Sylvex::HideBanner() {
  bannerWanted_ = false;
  bannerShown_ = false;
  SharedUtils::ShowMessage_Sylvex("Destroying Banner.");
  Sdk().DestroyBanner();
  RequestBanner();
}

std::optional<kits::mediation::BannerPlacement> Sylvex::ShownBanner() const {
  if (!bannerShown_) return std::nullopt;
  return bannerRequested_;
}

void Sylvex::BannerLoaded() {
  SharedUtils::ShowMessage_Sylvex("Banner Loaded.");
  isBannerLoaded = true;
  bannerShown_ = false;
  Sdk().HideBanner();
  OnBannerAdLoaded().Raise();
}

void Sylvex::BannerLoadFailed(const std::string& error) {
  SharedUtils::ShowMessage_Sylvex("Banner Failed to load: " + engine::LogSafe(error));
  // The house banner stands in, but only where a banner was asked for: the reload that follows
  // a hide must not put one on the race.
  if (bannerWanted_) ShowCrosspromoBanner();
}

// Interstitials

void Sylvex::RequestInterstitial() {
  isInterstitialLoaded = false;
  SharedUtils::ShowMessage_Sylvex("Requesting Interstitial.");
  Sdk().LoadInterstitial();
}

bool Sylvex::IsInterstitialAvailable() {
  if (isInterstitialLoaded) return true;
  RequestInterstitial();
  return false;
}

bool Sylvex::ShowInterstitial() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show interstitial before 30 seconds !");
    return false;
  }
  if (InterstitialOnScreen()) {
    SharedUtils::ShowMessage_Sylvex("Interstitial not shown: another interstitial is on screen");
    return false;
  }
  if (!isInterstitialLoaded) {
    RequestInterstitial();
    return false;
  }
  SharedUtils::ShowMessage_Sylvex("Showing Interstitial.");
  isInterstitialLoaded = false;  // a shown advert is used up
  interstitialShowing_ = true;
  Sdk().ShowInterstitial();
  return true;
}

bool Sylvex::InterstitialOnScreen() const {
  const TorvelAds::TorvelAds* houseAds = _TorvelAds.Get();
  return interstitialShowing_ || (houseAds && houseAds->HouseInterstitialOnScreen());
}

void Sylvex::InterstitialShowFailed(const std::string& error) {
  interstitialShowing_ = false;
  SharedUtils::ShowMessage_Sylvex("Interstitial not shown: " + error);
}

void Sylvex::InterstitialReady() {
  SharedUtils::ShowMessage_Sylvex("Interstitial Loaded.");
  isInterstitialLoaded = true;
}

void Sylvex::InterstitialClosed() {
  interstitialShowing_ = false;
  ResetAdTimer();
  RequestInterstitial();
}

void Sylvex::ResetAdTimer() {
  canShowAd = false;
  if (SylvexSettings::IsAdTimerEnabled())
    StartRoutine(IntervalTimer(adTimer));
  else
    canShowAd = true;
}

bool Sylvex::CanShowAd() {
  Sylvex* wrapper = Instance();
  return wrapper && wrapper->canShowAd;
}

// Real time: a paused game or a slowed dialogue does not stretch the interval.
engine::Routine Sylvex::IntervalTimer(double seconds) {
  co_await engine::WaitRealtime(seconds);
  canShowAd = true;
}

// Rewarded videos

bool Sylvex::IsRewardedVideoAvailable() const {
  return Sdk().IsRewardedVideoAvailable();
}

void Sylvex::ShowRewardedVideo() {
  (void)BeginRewardedShow();
}

bool Sylvex::BeginRewardedShow() {
  if (!IsRewardedVideoAvailable()) return false;
  SharedUtils::ShowMessage_Sylvex("Showing RewardedVideo.");
  return Sdk().ShowRewardedVideo();
}

void Sylvex::RewardedAvailabilityChanged(bool available) {
  isRewardedVideoAvailable = available;
  SharedUtils::ShowMessage_Sylvex("RewardedVideo Loaded.");
}

// The caller's subscription is taken off before it is paid, so a reward pays once.
void Sylvex::Rewarded(const std::string&) {
  SharedUtils::ShowMessage_Sylvex("RewardedVideo completed.");
  const std::uint64_t show = rewarded_shows_;
  reward_for_show_.Raise();
  if (show == rewarded_shows_) reward_for_show_.Clear();  // unless the payee showed another
  OnRewardedVideoCompleted().Raise();
}

// The reward may still come: a network may report it after the close.
void Sylvex::RewardedClosed() {
  if (reward_for_show_.HasSubscribers()) StartRoutine(DropUnearnedReward(rewarded_shows_));
}

// Real time: the reward of a video closed during a pause is not waited for any longer.
engine::Routine Sylvex::DropUnearnedReward(std::uint64_t show) {
  co_await engine::WaitRealtime(kRewardAfterCloseSeconds);
  if (show == rewarded_shows_) reward_for_show_.Clear();  // unless the caller showed another
}

// Consent

void Sylvex::ShowConsentDialogue() {
  if (auto* privacy = _Privacy.Get()) privacy->ShowConsent();
}

void Sylvex::HideConsentDialogue() {
  if (auto* privacy = _Privacy.Get()) privacy->HideConsent();
}

void Sylvex::OnApplicationPause(bool paused) {
  if (IsInitialized) Sdk().OnApplicationPause(paused);
}

// House adverts

bool Sylvex::IsCrossPromoInitialized() const {
  const TorvelAds::TorvelAds* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isInitialized;
}

void Sylvex::ShowCrosspromoIcon() {
  if (auto* houseAds = _TorvelAds.Get()) houseAds->ShowIconAd();
}
void Sylvex::HideCrosspromoIcon() {
  DestroyCrossPromo(Shared::AdTypes::ICON);
}
void Sylvex::ShowCrosspromoBanner() {
  if (auto* houseAds = _TorvelAds.Get()) houseAds->ShowBannerAd();
}
void Sylvex::HideCrosspromoBanner() {
  DestroyCrossPromo(Shared::AdTypes::BANNER);
}

// The interval holds for house interstitials too; the answer is whether the view was built.
bool Sylvex::ShowCrosspromoInterstitial() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show crosspromo interstitial before 30 seconds !");
    return false;
  }
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isInterstitialAdReady && houseAds->ShowInterstitialAd();
}

bool Sylvex::ShowCrosspromoInterstitialVideo() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show crosspromo interstitial before 30 seconds !");
    return false;
  }
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isInterstitialVideoAdReady && houseAds->ShowInterstitialVideoAd();
}

void Sylvex::ShowCrosspromoVideo() {
  if (auto* houseAds = _TorvelAds.Get())
    houseAds->ShowVideoAd();
  else
    SharedUtils::ShowMessage_Sylvex("Crosspromo video not ready.");
}

void Sylvex::ShowCrosspromoVideoWithPosition(float x, float y) {
  if (auto* houseAds = _TorvelAds.Get())
    houseAds->ShowVideoWithPosition(x, y);
  else
    SharedUtils::ShowMessage_Sylvex("Crosspromo video not ready.");
}

void Sylvex::HideCrosspromoVideo() {
  DestroyCrossPromo(Shared::AdTypes::VIDEO);
}

bool Sylvex::ShowCrosspromoNativeAd() {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isNativeAdReady && houseAds->ShowNativeAd();
}

bool Sylvex::ShowCrosspromoNativeAdWithPosition(float x, float y) {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isNativeAdReady && houseAds->ShowNativeAdWithPosition(x, y);
}

bool Sylvex::ShowCrosspromoNativeVideoAd() {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isNativeVideoAdReady && houseAds->ShowNativeVideoAd();
}

bool Sylvex::ShowCrosspromoNativeVideoAdWithPosition(float x, float y) {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->isNativeVideoAdReady && houseAds->ShowNativeAdWithPosition(x, y);
}

void Sylvex::HideCrosspromoNativeAd() {
  DestroyCrossPromo(Shared::AdTypes::NATIVE);
}
void Sylvex::HideCrosspromoNativeVideoAd() {
  DestroyCrossPromo(Shared::AdTypes::NATIVEVIDEO);
}

void Sylvex::DestroyCrossPromo(Shared::AdTypes type) {
  if (auto* houseAds = _TorvelAds.Get()) houseAds->DestroyAd(type);
}

// Analytics

void Sylvex::SceneLoadEvent(const std::string& levelName) {
  if (auto* a = _GameAnalytics.Get()) a->SceneLoadEvent(levelName);
}
void Sylvex::SceneLoadEvent(const std::string& levelName, int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->SceneLoadEvent(levelName, levelIndex);
}
void Sylvex::LevelStartEvent(int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->LevelStartEvent(std::to_string(levelIndex));
}
void Sylvex::LevelWinEvent(int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->LevelWinEvent(std::to_string(levelIndex));
}
void Sylvex::LevelFailedEvent(int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->LevelFailedEvent(std::to_string(levelIndex));
}
void Sylvex::CrossPromoAdDisplayed(Shared::AdTypes type, const std::string& applicationName) {
  if (auto* a = _GameAnalytics.Get()) a->CrossPromoAdDisplayed(type, applicationName);
}
void Sylvex::CrossPromoAdClicked(Shared::AdTypes type, const std::string& applicationName) {
  if (auto* a = _GameAnalytics.Get()) a->CrossPromoAdClicked(type, applicationName);
}

}  // namespace TorvelInteractive::Sylvex
