/*
 * Loads, shows and destroys the network's banner and brings in the house banner when a wanted load
 * fails. ShowBanner and HideBanner record what the screen wants, RequestBanner starts a load, and
 * the SDK's answer arrives through BannerLoaded or BannerLoadFailed once Connect has subscribed
 * them. isBannerLoaded decides whether a show displays or only loads, while bannerWanted_ decides
 * whether a failure may bring in the house banner.
 */
#include "game/ads/SylvexBanner.h"

#include "engine/LogText.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexEvents.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::Sylvex {

using kits::mediation::MediationSdk;
using Shared::SharedUtils;

void SylvexBanner::RequestBanner() {
  // Cleared before the load starts, so a show made while it runs does not count on the previous
  // banner.
  isBannerLoaded = false;
  SharedUtils::ShowMessage_Sylvex("Requesting Banner.");
  const auto size = static_cast<kits::mediation::BannerSize>(SylvexSettings::GetBannerSize());
  // Size and position are kept as sent to the SDK, so ShownBanner still describes the loaded
  // banner if the settings change later.
  bannerRequested_ = {size, SylvexSettings::Instance().BannerPosition};
  MediationSdk::Instance().LoadBanner(size, bannerRequested_.position);
}

// Not a plain query: a false answer also starts a load, so polling it requests again each time
// until BannerLoaded has run.
bool SylvexBanner::IsBannerAvailable() {
  if (isBannerLoaded) return true;
  RequestBanner();
  return false;
}

void SylvexBanner::ShowBanner() {
  bannerWanted_ = true;
  if (!isBannerLoaded) {
    RequestBanner();
    return;
  }
  SharedUtils::ShowMessage_Sylvex("Showing Banner.");
  HideHouseBanner();  // a stand-in from a failed load gives way
  MediationSdk::Instance().DisplayBanner();
  bannerShown_ = true;
}

void SylvexBanner::HideBanner() {
  // Cleared before the reload below, so that BannerLoadFailed finds no wanted banner if that load
  // fails.
  bannerWanted_ = false;
  bannerShown_ = false;
  SharedUtils::ShowMessage_Sylvex("Destroying Banner.");
  MediationSdk::Instance().DestroyBanner();
  RequestBanner();
}

std::optional<kits::mediation::BannerPlacement> SylvexBanner::ShownBanner() const {
  if (!bannerShown_) return std::nullopt;
  return bannerRequested_;
}

void SylvexBanner::Connect(MediationSdk& sdk) {
  connections_.push_back(sdk.OnBannerLoaded.Add<&SylvexBanner::BannerLoaded>(this));
  connections_.push_back(sdk.OnBannerLoadFailed.Add<&SylvexBanner::BannerLoadFailed>(this));
}

void SylvexBanner::BannerLoaded() {
  SharedUtils::ShowMessage_Sylvex("Banner Loaded.");
  isBannerLoaded = true;
  // This and the SDK's hide come before the event is raised, so a subscriber that calls ShowBanner
  // from it gets its banner displayed and nothing here undoes that.
  bannerShown_ = false;
  MediationSdk::Instance().HideBanner();
  SylvexEvents::Instance().bannerLoaded.Raise();
}

void SylvexBanner::BannerLoadFailed(const std::string& error) {
  SharedUtils::ShowMessage_Sylvex("Banner Failed to load: " + engine::LogSafe(error));
  // The house banner stands in, but only where a banner was asked for: the reload that follows
  // a hide must not put one on the race.
  if (bannerWanted_) ShowHouseBanner();
}

void SylvexBanner::ShowHouseBanner() {
  // The reference is read at each use because house ads may start after this object was built;
  // until then the call does nothing.
  if (auto* houseAds = houseAds_.Get()) houseAds->ShowBannerAd();
}

void SylvexBanner::HideHouseBanner() {
  if (auto* houseAds = houseAds_.Get()) houseAds->DestroyAd(Shared::AdTypes::BANNER);
}

}  // namespace TorvelInteractive::Sylvex
