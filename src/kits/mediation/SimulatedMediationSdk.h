// The game's ad network: a test-ad network on this device. Loads take a set delay of real time
// and are filled with a set probability (drawn from its own seeded generator, so a seed gives the
// same fills and the game's random draws are untouched). A shown interstitial or rewarded video
// is a full-screen test advert that runs 3 s of real time: windowed, a "Test advert" card whose
// close button then appears (closing a rewarded one grants its reward); headless, it closes by
// itself (a rewarded one granting its reward). The reward is reported before or after the close,
// as the settings' order says. Every load, show, close and reward is appended to
// "adverts.jsonl" in the data folder. It sends nothing over the network.
//
// Everything it raises happens in the frame's late step, timed by the runtime's real time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "kits/analytics/JsonLines.h"
#include "kits/mediation/MediationSdk.h"

namespace kits::mediation {

struct TestNetworkSettings {
  double fillRate = 1;          // 0 (never filled) to 1 (always)
  double loadDelaySeconds = 1;  // real time from a load request to its outcome
  std::uint64_t seed = 0;
  bool windowed = false;  // show the card and wait for its close button
  RewardOrder rewardOrder = RewardOrder::BeforeClose;
};

class SimulatedMediationSdk final : public MediationSdk {
 public:
  static constexpr double kAdvertSeconds = 3;
  static constexpr const char* kLogFile = "adverts.jsonl";

  explicit SimulatedMediationSdk(TestNetworkSettings settings = {});
  ~SimulatedMediationSdk() override;

  void Init(const std::string& appKey) override;
  void SetConsent(bool given) override;
  void SetMetaData(const std::string& key, const std::string& value) override;
  void ValidateIntegration() override;
  void LoadBanner(BannerSize size, int position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override { return rewarded_available_; }
  bool ShowRewardedVideo() override;
  void OnApplicationPause(bool paused) override;

  const TestNetworkSettings& Settings() const { return settings_; }
  bool Initialized() const { return initialized_; }
  bool BannerVisible() const { return banner_visible_; }
  bool AdvertShowing() const { return showing_.has_value(); }

 private:
  enum class Kind { Banner, Interstitial, Rewarded };
  struct Pending {
    Kind kind;
    bool isLoad;  // else the end of the showing advert
    double due;
    bool filled;
  };

  void Attach();
  void Tick();
  void Schedule(Kind kind);
  void FinishLoad(const Pending& load);
  void EndAdvert();
  void CloseAdvert();
  void Show(Kind kind);
  void Record(Kind kind, const char* event, const std::string& detail = {});
  void SetRewardedAvailable(bool available);
  bool Draw();
  double Now() const;

  TestNetworkSettings settings_;
  std::mt19937_64 random_;
  engine::Runtime* runtime_ = nullptr;
  std::optional<analytics::JsonLinesFile> log_;  // adverts.jsonl, opened with the first line
  engine::Connection hook_;
  std::vector<Pending> pending_;
  std::string app_key_;
  std::optional<bool> consent_;
  std::vector<std::pair<std::string, std::string>> metadata_;
  bool initialized_ = false;
  bool paused_ = false;
  bool banner_loaded_ = false;
  bool banner_visible_ = false;
  BannerPlacement banner_placement_;
  bool interstitial_ready_ = false;
  bool rewarded_available_ = false;
  std::optional<Kind> showing_;
  bool advert_ran_ = false;  // the showing advert has run its time
  engine::Ref<engine::GameObject> card_;
  engine::Ref<engine::GameObject> banner_;
  engine::Connection close_clicked_;
};

}  // namespace kits::mediation
