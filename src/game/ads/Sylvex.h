// The mediation wrapper: one per process, surviving scene loads. Consent first, then the
// project's mediation keys, then the network; adverts reach the network only once it is
// initialised, and until then the router's guards drop them and start initialisation. The
// operations below are what the router, the screens and consent call: the start-up chain is
// the wrapper's own, banners, interstitials and rewarded videos each have a part of their own,
// and house adverts and analytics are passed through to the components the wrapper adds.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "game/ads/SylvexBanner.h"
#include "game/ads/SylvexInterstitial.h"
#include "game/ads/SylvexRewardedVideo.h"
#include "game/enums/Enums.h"
#include "game/houseads/HouseAdHost.h"
#include "kits/mediation/MediationSdk.h"

namespace TorvelInteractive::TorvelAds {
class TorvelAds;
}

namespace TorvelInteractive::Sylvex {

class Sylvex_PrivacyConsent;
class Sylvex_GameAnalytics;

// Sylvex::Instance() is the live wrapper, or nullptr. It is the host of the house-ad system it
// adds to its own object.
class Sylvex final : public engine::Component,
                     public engine::ComponentInstance<Sylvex>,
                     public TorvelAds::HouseAdHost {
 public:
  static constexpr double kRewardAfterCloseSeconds = SylvexRewardedVideo::kRewardAfterCloseSeconds;

  Sylvex();

  // Raised when initialisation has accepted a key, before the network is started.
  static engine::Sink<> OnMediationInitialized();
  // Raised after a banner has loaded (and been hidden).
  static engine::Sink<> OnBannerAdLoaded();
  // Raised when the network grants the reward of any rewarded video. To be paid for a video of
  // one's own, show it with ShowRewardedVideo<&T::Handler>(this) instead.
  static engine::Sink<> OnRewardedVideoCompleted();

  // What the start-up chain has reached.
  bool IsInitialized = false;
  bool ConsentGiven = false;
  std::string MED_KEY;
  engine::Ref<Sylvex_PrivacyConsent> _Privacy;
  engine::Ref<Sylvex_GameAnalytics> _GameAnalytics;
  engine::Ref<TorvelAds::TorvelAds> _TorvelAds;  // the house-ad system, once started

  // The parts, each holding the state it changes.
  SylvexBanner& banner() { return banner_; }
  SylvexInterstitial& interstitials() { return interstitials_; }
  const SylvexInterstitial& interstitials() const { return interstitials_; }
  SylvexRewardedVideo& rewarded() { return rewarded_; }

  // The start-up chain: Initialize -> consent -> StartMediation -> key fetch ->
  // InitializeMediation -> analytics and house ads.
  // Starts consent, which releases the mediation start; later calls do nothing.
  void Initialize();
  // Fetches the mediation data, then initialises the network. While one start is under way, or
  // once the network is initialised, further calls do nothing.
  void StartMediation();
  bool MediationStartRunning() const { return mediation_starting_; }
  // The end of the mediation start: chooses the key and starts the network with it.
  void InitializeMediation();
  void SetGDPRConsent();
  void StartAnalytics();

  void RequestBanner() { banner_.RequestBanner(); }
  bool IsBannerAvailable() { return banner_.IsBannerAvailable(); }
  void ShowBanner() { banner_.ShowBanner(); }
  void HideBanner() { banner_.HideBanner(); }
  // The network banner on the screen now; screens keep their rows out of its strip.
  std::optional<kits::mediation::BannerPlacement> ShownBanner() const {
    return banner_.ShownBanner();
  }

  void RequestInterstitial() { interstitials_.RequestInterstitial(); }
  bool IsInterstitialAvailable() { return interstitials_.IsInterstitialAvailable(); }
  bool ShowInterstitial() { return interstitials_.ShowInterstitial(); }
  void ResetAdTimer() { interstitials_.ResetAdTimer(); }
  static bool CanShowAd();
  bool InterstitialOnScreen() const { return interstitials_.InterstitialOnScreen(); }

  bool IsRewardedVideoAvailable() const { return rewarded_.IsRewardedVideoAvailable(); }
  void ShowRewardedVideo() { rewarded_.ShowRewardedVideo(); }
  // A video whose reward pays `caller` only, once (SylvexRewardedVideo).
  template <auto Method, std::derived_from<engine::Component> T>
  bool ShowRewardedVideo(T* caller) {
    return rewarded_.ShowRewardedVideo<Method>(caller);
  }
  template <auto Method, class T>
  void CancelRewardedVideo(T* caller) {
    rewarded_.CancelRewardedVideo<Method>(caller);
  }
  bool RewardPending() const { return rewarded_.RewardPending(); }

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

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What the house-ad system asks of its host.
  bool HouseFormatEnabled(Shared::AdTypes type) const override;
  bool IntervalOver() const override { return interstitials_.canShowAd; }
  bool AnyInterstitialOnScreen() const override { return InterstitialOnScreen(); }
  void RestartInterval() override { ResetAdTimer(); }
  void ReportHouseAdDisplayed(Shared::AdTypes type, const std::string& appName) override {
    CrossPromoAdDisplayed(type, appName);
  }
  void ReportHouseAdClicked(Shared::AdTypes type, const std::string& appName) override {
    CrossPromoAdClicked(type, appName);
  }

  void SetMediationKey();
  void SendConsentToNetwork();
  void ConnectNetwork();
  void DisconnectNetwork();
  void StartCrosspromo();
  engine::Routine MediationStart();

  SylvexBanner banner_;
  SylvexInterstitial interstitials_;
  SylvexRewardedVideo rewarded_;
  bool mediation_starting_ = false;
  bool network_connected_ = false;
};

}  // namespace TorvelInteractive::Sylvex
