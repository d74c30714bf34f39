// The still formats (icon, banner, interstitial, native), the templates and the removal of views.
#include "game/houseads/TorvelAdsShows.h"

#include <string_view>

#include "engine/EnumNames.h"
#include "engine/Files.h"
#include "engine/Texture.h"
#include "engine/video/VideoPlayer.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsBanner.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNative.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsShowSteps.h"
#include "game/houseads/TorvelAdsVideo.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
using namespace show_steps;

namespace {

constexpr std::string_view kIntervalRunning = "Cannot show interstitial before 30 seconds !";
constexpr std::string_view kInterstitialShowing =
    "House interstitial not shown: another interstitial is on screen";

// Every view of the type in the loaded scenes, shown or not; a video view's player lets go of its
// picture first.
template <class View>
void DestroyViews(engine::Runtime& runtime) {
  // Searches the scenes instead of using the kept Ref, which names only the newest view; CreateNew
  // may have left an older interstitial behind.
  for (View* view : runtime.objects().FindObjectsOfType<View>(true)) {
    // Chosen at compile time: view types without a `player` member skip the release.
    if constexpr (requires { view->player; }) {
      if (auto* player = view->player.Get()) player->Release();
    }
    runtime.objects().Destroy(&view->gameObject());
  }
}

}  // namespace

// Rewrites all seven paths on each call, so a template missing for the current orientation leaves
// an empty string, not the path of an earlier one. TakeOrCreate answers an empty path with a
// warning and nullptr.
void TorvelAdsShows::CacheAdTemplates() {
  const std::string folder =
      std::string(kTemplateFolder) +
      std::string(engine::EnumToString(SharedUtils::Values().GameOrientation()));
  struct Slot {
    std::string* field;
    const char* name;
  };
  const Slot slots[] = {{&IconAdTemplate, "/IconAd"},
                        {&BannerAdTemplate, "/BannerAd"},
                        {&InterstitialAdTemplate, "/InterstitialAd"},
                        {&InterstitialVideoAdTemplate, "/InterstitialVideoAd"},
                        {&NativeAdTemplate, "/NativeAd"},
                        {&NativeVideoAdTemplate, "/NativeVideoAd"},
                        {&VideoAdTemplate, "/VideoAd"}};
  for (const Slot& slot : slots) {
    const std::string path = folder + slot.name;
    // The check needs the .json file, but the path is stored without its extension, the form later
    // passed to Instantiate.
    auto file = system_.runtime().resources().File(path, ".json");
    *slot.field = file && engine::files::Exists(*file) ? path : std::string();
  }
}

// One interstitial at a time, the network's or ours, and none during the interval.
bool TorvelAdsShows::InterstitialMayOpen() const {
  const HouseAdHost* host = system_.host();
  // Without a host nothing can vouch for the interval, so the answer is the same as while it runs.
  if (!host || !host->IntervalOver()) {
    SharedUtils::ShowMessage_Sylvex(kIntervalRunning);
    return false;
  }
  if (host->AnyInterstitialOnScreen()) {
    SharedUtils::ShowMessage_Sylvex(kInterstitialShowing);
    return false;
  }
  return true;
}

// A non-null result says only that the format is enabled and ready. The files may have gone since,
// so each caller still has to decode them and look up the entry.
const PreparedAd* TorvelAdsShows::ReadyPrepared(AdTypes adType, std::string_view format) const {
  if (!system_.FormatEnabled(adType) || !system_.IsReady(adType)) {
    SharedUtils::ShowWarning_Sylvex(std::string(format) + " either not enabled or not ready!");
    return nullptr;
  }
  return &system_.requests().Prepared(adType);
}

void TorvelAdsShows::ShowIconAd() {
  const PreparedAd* prepared = ReadyPrepared(AdTypes::ICON, "Icon Ad");
  if (!prepared) return;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::ICON);
  // A missing entry and an unusable picture take the same way out: nothing on screen changes and a
  // new advert is requested.
  Texture picture = entry ? Decode(prepared->iconFile) : nullptr;
  if (!picture) {
    system_.RequestIconAd();  // the picture could not be used: on to a new request
    return;
  }
  TorvelAdsIcon* view = TakeOrCreate(system_.runtime(), iconAdView, IconAdTemplate);
  if (!view) return;
  // This CreateAd receives the system but no texture, so the new picture is put in `icon` before
  // the call.
  icon = std::move(picture);
  view->CreateAd(system_, entry->name, entry->downloadLink);
  // The request comes last because `prepared` and `entry` point at what the previous request left,
  // which a new one may replace.
  system_.RequestIconAd();
}

void TorvelAdsShows::ShowBannerAd() {
  const PreparedAd* prepared = ReadyPrepared(AdTypes::BANNER, "Banner Ad");
  if (!prepared) return;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::BANNER);
  // The banner's picture is the advert's icon file; `pictureFile` plays no part here.
  Texture picture = entry ? Decode(prepared->iconFile) : nullptr;
  if (!picture) {
    system_.RequestBanneAd();
    return;
  }
  TorvelAdsBanner* view = TakeOrCreate(system_.runtime(), bannerAdView, BannerAdTemplate);
  if (!view) return;
  bannerIcon = std::move(picture);
  // Passes the member, because `picture` is null after the move above.
  view->CreateAd(bannerIcon, entry->name, system_.GetPromoText(prepared->entry),
                 entry->downloadLink);
  system_.RequestBanneAd();
}

bool TorvelAdsShows::ShowInterstitialAd() {
  // Asked before anything is decoded, so a refusal leaves the prepared advert untouched for a
  // later call.
  if (!InterstitialMayOpen()) return false;
  const PreparedAd* prepared = ReadyPrepared(AdTypes::INTERSTITIAL, "Interstitial Ad");
  if (!prepared) return false;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::INTERSTITIAL);
  if (!entry) return false;
  Texture newIcon, newPicture;
  // Decoding goes into locals, so if either file fails, the textures of the advert shown before
  // stay in place.
  if (!DecodeBoth(prepared->iconFile, prepared->pictureFile, newIcon, newPicture)) {
    system_.RequestInterstitialAd();
    return false;
  }
  // Unlike the icon, banner and native shows, which refill a live view, each interstitial starts
  // from a fresh copy of its template.
  TorvelAdsInterstitial* view =
      CreateNew(system_.runtime(), interstitialAdView, InterstitialAdTemplate);
  // Returning here, before the members are assigned, keeps the old textures and asks for no new
  // advert.
  if (!view) return false;
  interstitialIcon = std::move(newIcon);
  interstitialAdImage = std::move(newPicture);
  view->CreateAd(entry->name, system_.GetPromoText(prepared->entry), entry->downloadLink, system_);
  system_.RequestInterstitialAd();
  return true;
}

bool TorvelAdsShows::ShowNativeAd(const engine::Vec2* position) {
  const PreparedAd* prepared = ReadyPrepared(AdTypes::NATIVE, "Native Ad");
  if (!prepared) return false;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::NATIVE);
  if (!entry) return false;
  Texture newIcon, newPicture;
  if (!DecodeBoth(prepared->iconFile, prepared->pictureFile, newIcon, newPicture)) {
    system_.RequestNativeAd();
    return false;
  }
  // A native view that still exists is refilled in place, so a second call changes its advert and
  // adds no second panel.
  TorvelAdsNative* view = TakeOrCreate(system_.runtime(), nativeAdView, NativeAdTemplate);
  if (!view) return false;
  nativeIcon = std::move(newIcon);
  nativeAdImage = std::move(newPicture);
  const std::string promo = system_.GetPromoText(prepared->entry);
  if (position)
    view->CreateAdWithPosition(system_, position->x, position->y, entry->name, promo,
                               entry->downloadLink);
  else
    view->CreateAd(system_, entry->name, promo, entry->downloadLink);
  system_.RequestNativeAd();
  return true;
}

// Goes by LiveView, so a view that exists but is inactive in the hierarchy counts as not showing.
bool TorvelAdsShows::IsShowing(AdTypes adType) const {
  switch (adType) {
    case AdTypes::ICON:
      return LiveView(iconAdView);
    case AdTypes::BANNER:
      return LiveView(bannerAdView);
    case AdTypes::INTERSTITIAL:
      return LiveView(interstitialAdView);
    case AdTypes::INTERSTITIALVIDEO:
      return LiveView(interstitialVideoAdView);
    case AdTypes::VIDEO:
      return LiveView(videoView);
    case AdTypes::NATIVE:
      return LiveView(nativeAdView);
    case AdTypes::NATIVEVIDEO:
      return LiveView(nativeVideoAdView);
    // No view is kept for this type, so the answer is false.
    case AdTypes::REWARDED:
      break;
  }
  return false;
}

bool TorvelAdsShows::HouseInterstitialOnScreen() const {
  return LiveView(interstitialAdView) || LiveView(interstitialVideoAdView);
}

// The kept Refs are not reset here. That works because LiveView and TakeOrCreate test Destroyed()
// before they use a view, so the next show builds a new one.
void TorvelAdsShows::DestroyAd(AdTypes adType) {
  engine::Runtime& rt = system_.runtime();
  switch (adType) {
    case AdTypes::ICON:
      DestroyViews<TorvelAdsIcon>(rt);
      icon.reset();
      break;
    case AdTypes::BANNER:
      DestroyViews<TorvelAdsBanner>(rt);
      bannerIcon.reset();
      break;
    case AdTypes::INTERSTITIAL:
      DestroyViews<TorvelAdsInterstitial>(rt);
      interstitialIcon.reset();
      interstitialAdImage.reset();
      break;
    case AdTypes::INTERSTITIALVIDEO:
      DestroyViews<TorvelAdsInterstitialVideo>(rt);
      // These two textures are shared with the still interstitial, so removing either format drops
      // them for both. The native pair below is shared in the same way.
      interstitialIcon.reset();
      interstitialAdImage.reset();
      break;
    case AdTypes::NATIVE:
      DestroyViews<TorvelAdsNative>(rt);
      nativeIcon.reset();
      nativeAdImage.reset();
      break;
    case AdTypes::NATIVEVIDEO:
      DestroyViews<TorvelAdsNativeVideo>(rt);
      nativeIcon.reset();
      nativeAdImage.reset();
      break;
    case AdTypes::VIDEO:
      // Ends the wait first; otherwise a video that became ready later would open the advert again
      // after its removal.
      StopWaitingForVideo();
      DestroyViews<TorvelAdsVideo>(rt);
      break;
    default:
      break;
  }
}

}  // namespace TorvelInteractive::TorvelAds
