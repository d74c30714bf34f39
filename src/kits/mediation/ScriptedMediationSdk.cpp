/*
 * Notes each call of the wrapper as text and keeps just enough flags to answer it. A load only
 * sets its loading flag; the matching Finish method clears that flag and raises the outcome.
 * Showing an advert needs a filled load or an available video, and the advert then stays open
 * until the test closes it or grants the reward. Flags change before the events go out, so
 * handlers may call back in.
 */
#include "kits/mediation/ScriptedMediationSdk.h"

namespace kits::mediation {

namespace {
const char* Flag(bool value) {
  return value ? "true" : "false";
}
}  // namespace

void ScriptedMediationSdk::Init(const std::string& appKey) {
  Call("Init(" + appKey + ")");
}

void ScriptedMediationSdk::SetConsent(bool given) {
  Call(std::string("SetConsent(") + Flag(given) + ")");
}

void ScriptedMediationSdk::SetMetaData(const std::string& key, const std::string& value) {
  Call("SetMetaData(" + key + "," + value + ")");
}

void ScriptedMediationSdk::ValidateIntegration() {
  Call("ValidateIntegration()");
}

void ScriptedMediationSdk::LoadBanner(BannerSize size, int position) {
  Call("LoadBanner(" + std::to_string(static_cast<int>(size)) + "," + std::to_string(position) +
       ")");
  banner_loading_ = true;
}

void ScriptedMediationSdk::DisplayBanner() {
  Call("DisplayBanner()");
}

void ScriptedMediationSdk::HideBanner() {
  Call("HideBanner()");
}

void ScriptedMediationSdk::DestroyBanner() {
  Call("DestroyBanner()");
  // A pending load is dropped with its outcome: FinishBannerLoad then returns false and raises
  // nothing.
  banner_loading_ = false;
}

void ScriptedMediationSdk::LoadInterstitial() {
  Call("LoadInterstitial()");
  // Loads do not queue: two calls before the finish are answered by one FinishInterstitialLoad.
  interstitial_loading_ = true;
}

void ScriptedMediationSdk::ShowInterstitial() {
  Call("ShowInterstitial()");
  // A refusal while another is showing leaves interstitial_ready_ alone, so one loaded meanwhile
  // can be shown after the close.
  if (!interstitial_ready_ || interstitial_showing_) {
    on_interstitial_show_failed_.Raise("No interstitial is ready");
    return;
  }
  interstitial_ready_ = false;
  interstitial_showing_ = true;
}

bool ScriptedMediationSdk::ShowRewardedVideo() {
  Call("ShowRewardedVideo()");
  if (!rewarded_available_ || showing_) return false;
  showing_ = true;
  ++shown_;
  SetRewardedVideoAvailable(false);  // a shown video is used up
  return true;
}

void ScriptedMediationSdk::OnApplicationPause(bool paused) {
  Call(std::string("OnApplicationPause(") + Flag(paused) + ")");
}

bool ScriptedMediationSdk::FinishBannerLoad(bool filled, const std::string& error) {
  if (!banner_loading_) return false;
  // Cleared before the event, so a LoadBanner called from a handler stays pending for the next
  // finish.
  banner_loading_ = false;
  if (filled) {
    on_banner_loaded_.Raise();
  } else {
    on_banner_load_failed_.Raise(error);
  }
  return true;
}

bool ScriptedMediationSdk::FinishInterstitialLoad(bool filled, const std::string& error) {
  if (!interstitial_loading_) return false;
  interstitial_loading_ = false;
  // An unfilled load also takes away an interstitial left ready by an earlier one.
  interstitial_ready_ = filled;
  if (filled) {
    on_interstitial_ready_.Raise();
  } else {
    on_interstitial_load_failed_.Raise(error);
  }
  return true;
}

bool ScriptedMediationSdk::CloseInterstitial() {
  if (!interstitial_showing_) return false;
  interstitial_showing_ = false;
  on_interstitial_closed_.Raise();
  return true;
}

void ScriptedMediationSdk::SetRewardedVideoAvailable(bool available) {
  if (available == rewarded_available_) return;
  rewarded_available_ = available;
  on_rewarded_video_availability_changed_.Raise(available);
}

void ScriptedMediationSdk::GrantReward() {
  if (!showing_) return;
  // Cleared first, so a second GrantReward or a CloseRewardedVideo from a handler does nothing.
  showing_ = false;
  if (reward_order_ == RewardOrder::AfterClose) on_rewarded_video_closed_.Raise();
  on_rewarded_.Raise(kDefaultRewardedPlacement);
  if (reward_order_ == RewardOrder::BeforeClose) on_rewarded_video_closed_.Raise();
}

void ScriptedMediationSdk::ReportReward() {
  // Leaves showing_ as it is, so an open video can still be closed or granted its reward.
  on_rewarded_.Raise(kDefaultRewardedPlacement);
}

void ScriptedMediationSdk::CloseRewardedVideo() {
  if (!showing_) return;
  showing_ = false;
  on_rewarded_video_closed_.Raise();
}

}  // namespace kits::mediation
