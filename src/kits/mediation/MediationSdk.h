// The ad network SDK's client as the wrapper sees it: initialisation with an app key, consent and
// metadata, the integration check, banners, interstitials, rewarded videos and application pause.
// Its events are raised on the main thread, in the frame (never from another thread), so the
// wrapper's handlers may touch the game directly.
//
// Forms: ScriptedMediationSdk (the default; tests and the scripted runs say what the network
// answers) and SimulatedMediationSdk (the game's: a test-ad network with a fill rate and a load
// delay, showing test adverts).
#pragma once

#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Services.h"

namespace engine {
class Screen;
}

namespace kits::mediation {

// The network's standard banner sizes, numbered as the mediation settings store them.
enum class BannerSize { Large = 1, Rectangle = 2, Banner = 3, Smart = 4 };
// When a network reports the reward of a watched rewarded video: before the video's close event
// or after it. Real networks do either.
enum class RewardOrder { BeforeClose, AfterClose };

// Banner positions as the settings number them.
inline constexpr int kBannerTop = 1;
inline constexpr int kBannerBottom = 2;

// A banner as it was asked for: its size, and the edge it sits along.
struct BannerPlacement {
  BannerSize size = BannerSize::Smart;
  int position = kBannerBottom;

  // Only position 1 is the top edge; every other number puts the banner at the bottom.
  bool AtTop() const { return position == kBannerTop; }
};

// The height in pixels of the band a banner of `size` takes along its edge of `screen`: the
// network's height in density-independent points (160 to the inch) at the screen's density. A
// smart banner is 50 points high, or 90 on a screen over 720 points high.
float BannerHeightPixels(BannerSize size, const engine::Screen& screen);

class MediationSdk : public engine::Service<MediationSdk> {
 public:
  virtual ~MediationSdk() = default;

  virtual void Init(const std::string& appKey) = 0;
  virtual void SetConsent(bool given) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  // Checks the set-up (key, consent, metadata, adapters) and logs what it checked.
  virtual void ValidateIntegration() = 0;

  // A load ends in OnBannerLoaded or OnBannerLoadFailed.
  virtual void LoadBanner(BannerSize size, int position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  // A load ends in OnInterstitialReady or OnInterstitialLoadFailed; a shown one ends in
  // OnInterstitialClosed (or OnInterstitialShowFailed when none was ready).
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;

  // Rewarded videos load by themselves once the SDK is initialised; availability changes are
  // raised as OnRewardedVideoAvailabilityChanged.
  virtual bool IsRewardedVideoAvailable() const = 0;
  // Shows a loaded rewarded video; false when none is loaded or one is showing. A watched video
  // ends in OnRewarded and OnRewardedVideoClosed, in the network's order (RewardOrder); one
  // closed before its end only in OnRewardedVideoClosed.
  virtual bool ShowRewardedVideo() = 0;

  virtual void OnApplicationPause(bool paused) = 0;

 protected:
  // Raised by the network's implementation; everyone else sees the sinks below.
  engine::Event<> on_banner_loaded_;
  engine::Event<const std::string&> on_banner_load_failed_;
  engine::Event<> on_interstitial_ready_;
  engine::Event<const std::string&> on_interstitial_load_failed_;
  engine::Event<const std::string&> on_interstitial_show_failed_;
  engine::Event<> on_interstitial_closed_;
  engine::Event<bool> on_rewarded_video_availability_changed_;
  engine::Event<const std::string&> on_rewarded_;
  engine::Event<> on_rewarded_video_closed_;

 public:
  engine::Sink<> OnBannerLoaded{on_banner_loaded_};
  // The network's error text.
  engine::Sink<const std::string&> OnBannerLoadFailed{on_banner_load_failed_};
  engine::Sink<> OnInterstitialReady{on_interstitial_ready_};
  engine::Sink<const std::string&> OnInterstitialLoadFailed{on_interstitial_load_failed_};
  engine::Sink<const std::string&> OnInterstitialShowFailed{on_interstitial_show_failed_};
  engine::Sink<> OnInterstitialClosed{on_interstitial_closed_};
  engine::Sink<bool> OnRewardedVideoAvailabilityChanged{on_rewarded_video_availability_changed_};
  // The player watched a rewarded video to its end; the argument is the network's placement.
  engine::Sink<const std::string&> OnRewarded{on_rewarded_};
  engine::Sink<> OnRewardedVideoClosed{on_rewarded_video_closed_};

  static std::unique_ptr<MediationSdk> CreateDefault(engine::Runtime& runtime);
};

// The placement name the network reports with a reward.
inline constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";

}  // namespace kits::mediation
