// The mediation wrapper: one per process, surviving scene loads. Consent first, then the
// project's mediation keys, then the network; adverts reach the network only once it is
// initialised, and until then the router's guards drop them and start initialisation.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "game/enums/Enums.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::TorvelAds {
class TorvelAds;
}

namespace TorvelInteractive::Sylvex {

class Sylvex_PrivacyConsent;
class Sylvex_GameAnalytics;

// Sylvex::Instance() is the live wrapper, or nullptr.
class Sylvex final : public engine::Component, public engine::ComponentInstance<Sylvex> {
 public:
  // Raised when initialisation has accepted a key, before the network is started.
  static engine::Event<>& OnMediationInitialized();
  // Raised after a banner has loaded (and been hidden).
  static engine::Event<>& OnBannerAdLoaded();
  // Raised when the network grants the reward of any rewarded video. To be paid for a video of
  // one's own, show it with ShowRewardedVideo<&T::Handler>(this) instead.
  static engine::Event<>& OnRewardedVideoCompleted();

  bool IsInitialized = false;
  bool ConsentGiven = false;
  bool isBannerLoaded = false;
  bool isInterstitialLoaded = false;
  bool isRewardedVideoAvailable = false;
  std::string MED_KEY;
  float adTimer = 20;  // seconds between interstitials
  bool canShowAd = false;
  engine::Ref<Sylvex_PrivacyConsent> _Privacy;
  engine::Ref<Sylvex_GameAnalytics> _GameAnalytics;
  engine::Ref<TorvelAds::TorvelAds> _TorvelAds;  // the house-ad system, once started

  // Starts consent, which releases the mediation start; later calls do nothing.
  void Initialize();
  // Fetches the mediation data, then initialises the network. While one start is under way, or
  // once the network is initialised, further calls do nothing.
  void StartMediation();
  void SetGDPRConsent();
  void StartAnalytics();
  bool MediationStartRunning() const { return mediation_starting_; }

  void RequestBanner();
  bool IsBannerAvailable();
  void ShowBanner();
  void HideBanner();
  // The network banner on the screen now, as it was loaded (size and edge); none while no
  // banner shows. Screens keep their rows out of its strip.
  std::optional<kits::mediation::BannerPlacement> ShownBanner() const;

  void RequestInterstitial();
  bool IsInterstitialAvailable();
  bool ShowInterstitial();
  void ResetAdTimer();
  static bool CanShowAd();
  // A network interstitial or a house one is on screen: no other may open over it.
  bool InterstitialOnScreen() const;

  bool IsRewardedVideoAvailable() const;
  // Shows a video for whoever listens to OnRewardedVideoCompleted.
  void ShowRewardedVideo();
  // Shows a video whose reward pays `caller` only, once, whether the network reports the reward
  // before the video's close or after it. A refused show subscribes nothing; a video closed
  // without its reward drops the subscription once kRewardAfterCloseSeconds of real time have
  // passed with no reward. A destroyed caller is never called.
  template <auto Method, std::derived_from<engine::Component> T>
  bool ShowRewardedVideo(T* caller) {
    if (!BeginRewardedShow()) return false;
    ++rewarded_shows_;
    reward_for_show_.Clear();
    reward_for_show_.Add<Method>(caller);
    return true;
  }
  // The caller no longer wants the reward of the video it showed.
  template <auto Method, class T>
  void CancelRewardedVideo(T* caller) {
    reward_for_show_.Remove<Method>(caller);
  }
  // A caller waits for the reward of its video: the video shows, or closed a moment ago.
  bool RewardPending() const { return reward_for_show_.HasSubscribers(); }
  // How long a reward may come after its video closed (networks report it up to about a second
  // later); after that, the video was closed before it was earned.
  static constexpr double kRewardAfterCloseSeconds = 5;

  void ShowConsentDialogue();
  void HideConsentDialogue();

  // Passed to the network once it is initialised.
  void OnApplicationPause(bool paused);

  // House adverts, through the house-ad system once it runs: until then none is ready. The
  // bool ones are true when the house-ad system built its view.
  bool IsCrossPromoInitialized() const;
  void ShowCrosspromoIcon();
  void HideCrosspromoIcon();
  void ShowCrosspromoBanner();
  void HideCrosspromoBanner();
  bool ShowCrosspromoInterstitial();
  bool ShowCrosspromoInterstitialVideo();
  void ShowCrosspromoVideo();
  void ShowCrosspromoVideoWithPosition(float x, float y);
  void HideCrosspromoVideo();
  bool ShowCrosspromoNativeAd();
  bool ShowCrosspromoNativeAdWithPosition(float x, float y);
  bool ShowCrosspromoNativeVideoAd();
  // The still native advert at that position: there is no positioned native video.
  bool ShowCrosspromoNativeVideoAdWithPosition(float x, float y);
  void HideCrosspromoNativeAd();
  void HideCrosspromoNativeVideoAd();
  void DestroyCrossPromo(Shared::AdTypes type);

  // Analytics pass-throughs: dropped until analytics is started.
  void SceneLoadEvent(const std::string& levelName);
  void SceneLoadEvent(const std::string& levelName, int levelIndex);
  void LevelStartEvent(int levelIndex);
  void LevelWinEvent(int levelIndex);
  void LevelFailedEvent(int levelIndex);
  void CrossPromoAdDisplayed(Shared::AdTypes type, const std::string& applicationName);
  void CrossPromoAdClicked(Shared::AdTypes type, const std::string& applicationName);

  // The end of the mediation start: chooses the key and starts the network with it.
  void InitializeMediation();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetMediationKey();
  void SendConsentToNetwork();
  void SubscribeHandlers();
  void UnsubscribeHandlers();
  void StartCrosspromo();
  bool BeginRewardedShow();
  engine::Routine MediationStart();
  engine::Routine IntervalTimer(double seconds);
  engine::Routine DropUnearnedReward(std::uint64_t show);

  void BannerLoaded();
  void BannerLoadFailed(const std::string& error);
  void InterstitialReady();
  void InterstitialClosed();
  void InterstitialShowFailed(const std::string& error);
  void RewardedAvailabilityChanged(bool available);
  void Rewarded(const std::string& placement);
  void RewardedClosed();

  bool mediation_starting_ = false;
  bool handlers_subscribed_ = false;
  bool bannerWanted_ = false;  // a screen asked for a banner and has not hidden it since
  bool bannerShown_ = false;   // displayed, and neither hidden nor reloaded since
  kits::mediation::BannerPlacement bannerRequested_;  // of the latest load
  bool interstitialShowing_ = false;                  // the network's, from its show to its close
  std::uint64_t rewarded_shows_ = 0;
  engine::Event<> reward_for_show_;  // the caller of the video showing now
};

}  // namespace TorvelInteractive::Sylvex
