// The scripted network: records every call and answers only when told. Tests finish loads, close
// adverts and grant rewards themselves; nothing happens between frames on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kits/mediation/MediationSdk.h"

namespace kits::mediation {

class ScriptedMediationSdk final : public MediationSdk {
 public:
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

  // Every call in order, as "Name(arguments)", e.g. "Init(key)", "LoadBanner(4,2)".
  const std::vector<std::string>& Calls() const { return calls_; }

  // Finishes the pending banner or interstitial load: filled raises the loaded/ready event, else
  // the failure event with `error`. False when no such load is pending.
  bool FinishBannerLoad(bool filled, const std::string& error = "No fill");
  bool FinishInterstitialLoad(bool filled, const std::string& error = "No fill");
  // Closes the showing interstitial; false when none is showing.
  bool CloseInterstitial();

  // Raises the availability event when the value changes.
  void SetRewardedVideoAvailable(bool available);
  bool RewardedVideoShowing() const { return showing_; }
  std::int64_t RewardedVideosShown() const { return shown_; }
  // The player watched to the end: OnRewarded and the close, in the order set (before by
  // default).
  void GrantReward();
  void SetRewardOrder(RewardOrder order) { reward_order_ = order; }
  // The player closed the video before its end: it closes without a reward.
  void CloseRewardedVideo();
  // A reward report whatever is showing, as networks send stray and repeated ones.
  void ReportReward();

 private:
  // A view, not a string by value: g++ 12 at -O2 misreads a literal moved into the list as an
  // out-of-bounds copy.
  void Call(std::string_view text) { calls_.emplace_back(text); }

  std::vector<std::string> calls_;
  bool banner_loading_ = false;
  bool interstitial_loading_ = false;
  bool interstitial_ready_ = false;
  bool interstitial_showing_ = false;
  bool rewarded_available_ = false;
  bool showing_ = false;
  std::int64_t shown_ = 0;
  RewardOrder reward_order_ = RewardOrder::BeforeClose;
};

}  // namespace kits::mediation
