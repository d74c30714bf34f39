// The mediation wrapper: one per process, surviving scene loads. Adverts reach the network only
// once it is initialised; until then the router's guards drop them and start initialisation.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"

namespace TorvelInteractive::Sylvex {

// Sylvex::Instance() is the live wrapper, or nullptr.
class Sylvex final : public engine::Component, public engine::ComponentInstance<Sylvex> {
 public:  // Raised when the network grants the reward of a rewarded video.
  static engine::Event<>& OnRewardedVideoCompleted();

  bool IsInitialized = false;
  bool isBannerLoaded = false;
  bool isInterstitialLoaded = false;
  bool canShowAd = false;
  float adTimer = 20;  // seconds between interstitials

  // Starts consent and mediation; later calls do nothing.
  void Initialize();
  // Called once consent is settled: fetches the mediation data, then initialises the network.
  void StartMediation();

  bool ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedVideo();

  // House adverts, through the house-ad system once it runs.
  bool IsCrossPromoInitialized() const { return false; }
  void HideCrosspromoIcon() {}
  void HideCrosspromoVideo() {}
  bool ShowCrosspromoInterstitial();
  bool ShowCrosspromoInterstitialVideo();
  void ShowCrosspromoVideo();
  bool ShowCrosspromoNativeVideoAd();
  bool ShowCrosspromoNativeAd();

  // The advertising consent dialogue; not part of this build yet, which the log says.
  void ShowConsentDialogue();

  // Analytics pass-throughs: dropped until the analytics component is started.
  void SceneLoadEvent(const std::string& levelName, int levelIndex);
  void LevelStartEvent(int levelIndex);
  void LevelWinEvent(int levelIndex);
  void LevelFailedEvent(int levelIndex);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnRewarded(const std::string& placement);
  engine::Routine MediationStart();
  bool startReported_ = false;
};

}  // namespace TorvelInteractive::Sylvex
