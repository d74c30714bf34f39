// The show, hide and DestroyAd operations of the house-ad system: each show takes the files its
// format's last request prepared, fills the format's view and asks for the next advert.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsBanner.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNative.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsVideo.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
using Sylvex::SylvexSettings;
using Texture = std::shared_ptr<engine::Texture>;

namespace {

constexpr std::string_view kIntervalRunning = "Cannot show interstitial before 30 seconds !";
constexpr std::string_view kInterstitialShowing =
    "House interstitial not shown: another interstitial is on screen";

bool OnDisk(const std::string& file) {
  return !file.empty() && TorvelAds::FileExists(file);
}

// A picture of a prepared advert, or nullptr when it is not on disk or does not decode. A cached
// file that no longer decodes is removed, so the next request fetches it again instead of
// finding it fresh for a week.
Texture Decode(const std::string& file) {
  if (!OnDisk(file)) return nullptr;
  if (engine::Status size = TorvelAds::CheckPictureSize(file); !size) {
    SharedUtils::ShowWarning_Sylvex("House ad picture not shown: " + size.message());
    engine::files::Remove(file);
    return nullptr;
  }
  engine::Result<Texture> picture = engine::LoadTexture(file);
  if (!picture.ok()) {
    SharedUtils::ShowWarning_Sylvex("House ad picture not shown: " + picture.message());
    engine::files::Remove(file);
    return nullptr;
  }
  return *picture;
}

// Pictures that could not be used leave the format waiting on them: it moves on to a new request.
bool PicturesUnusable(TorvelAds& ads, AdTypes type) {
  ads.RequestFormat(type);
  return false;
}

// The live view of a format, or a new one from its template; nullptr when the template is not
// packaged (the format is then not shown).
template <class View>
View* TakeOrCreate(engine::Runtime& runtime, engine::Ref<View>& kept, const std::string& path) {
  if (View* view = kept.Get(); view && !view->Destroyed()) return view;
  kept.Reset();
  engine::GameObject* made = path.empty() ? nullptr : runtime.objects().Instantiate(path);
  View* view = made ? made->GetComponent<View>() : nullptr;
  if (!view) {
    SharedUtils::ShowWarning_Sylvex("House ad view not available: \"" + path + "\"");
    if (made) runtime.objects().Destroy(made);
    return nullptr;
  }
  kept = view;
  return view;
}

template <class View>
bool LiveView(const engine::Ref<View>& kept) {
  const View* view = kept.Get();
  return view && !view->Destroyed() && view->gameObject().ActiveInHierarchy();
}

// One interstitial at a time, the network's or ours.
bool InterstitialOnScreen(const TorvelAds& ads) {
  if (const Sylvex::Sylvex* wrapper = Sylvex::Sylvex::Instance())
    return wrapper->InterstitialOnScreen();
  return ads.HouseInterstitialOnScreen();
}

template <class View>
View* CreateNew(engine::Runtime& runtime, engine::Ref<View>& kept, const std::string& path) {
  kept.Reset();
  return TakeOrCreate(runtime, kept, path);
}

// Every view of the type in the loaded scenes, shown or not; a video view's player lets go of its
// picture first.
template <class View>
void DestroyViews(engine::Runtime& runtime) {
  for (View* view : runtime.objects().FindObjectsOfType<View>(true)) {
    if constexpr (requires { view->player; }) {
      if (auto* player = view->player.Get()) player->Release();
    }
    runtime.objects().Destroy(&view->gameObject());
  }
}

bool ShowNative(TorvelAds& ads, const engine::Vec2* position) {
  if (!SylvexSettings::EnableNativeAd() || !ads.isNativeAdReady) {
    SharedUtils::ShowWarning_Sylvex("Native Ad either not enabled or not ready!");
    return false;
  }
  const PreparedAd& prepared = ads.Prepared(AdTypes::NATIVE);
  const AdData* entry = ads.PreparedEntry(AdTypes::NATIVE);
  if (!entry) return false;
  Texture newIcon = Decode(prepared.iconFile);
  Texture newPicture = Decode(prepared.pictureFile);
  if (!newIcon || !newPicture) return PicturesUnusable(ads, AdTypes::NATIVE);
  TorvelAdsNative* view = TakeOrCreate(ads.runtime(), ads.nativeAdView, ads.NativeAdTemplate);
  if (!view) return false;
  ads.nativeIcon = std::move(newIcon);
  ads.nativeAdImage = std::move(newPicture);
  const std::string promo = ads.GetPromoText(prepared.entry);
  if (position)
    view->CreateAdWithPosition(ads, position->x, position->y, entry->name, promo,
                               entry->downloadLink);
  else
    view->CreateAd(ads, entry->name, promo, entry->downloadLink);
  ads.RequestNativeAd();
  return true;
}

// A video that is not ready yet is shown once it is, by the unpositioned show: one waiting
// subscription at most, ended by DestroyAd(VIDEO) or by a scene other than the main menu.
void ShowVideo(TorvelAds& ads, const engine::Vec2* position) {
  TorvelAds::OnVideoAdReady().Remove<&TorvelAds::ShowVideoAd>(&ads);
  if (!SylvexSettings::EnableVideoAd()) {
    SharedUtils::ShowWarning_Sylvex(position ? "Video Ad not enabled !"
                                             : "Video Ad either not enabled or not ready!");
    return;
  }
  // A clip on screen plays to its end; the view then goes on with the next one by itself.
  if (const TorvelAdsVideo* shown = ads.videoView.Get();
      shown && !shown->Destroyed() && shown->ClipPlaying())
    return;
  const PreparedAd& prepared = ads.Prepared(AdTypes::VIDEO);
  const AdData* entry = ads.PreparedEntry(AdTypes::VIDEO);
  if (!ads.isVideoAdReady || !entry || !OnDisk(prepared.videoFile)) {
    TorvelAds::OnVideoAdReady().Add<&TorvelAds::ShowVideoAd>(&ads);
    SharedUtils::ShowWarning_Sylvex("Video Ad not ready yet!");
    return;
  }
  TorvelAdsVideo* view = TakeOrCreate(ads.runtime(), ads.videoView, ads.VideoAdTemplate);
  if (!view) return;
  if (position)
    view->CreateAdWithPosition(position->x, position->y, prepared.videoFile, entry->name,
                               entry->downloadLink, ads);
  else
    view->CreateAd(prepared.videoFile, entry->name, entry->downloadLink, ads);
  ads.RequestVideoAd();
  TorvelAds::OnVideoAdReady().Remove<&TorvelAds::ShowVideoAd>(&ads);
}

}  // namespace

// ---- still formats ----

void TorvelAds::ShowIconAd() {
  if (!SylvexSettings::EnableIconAd() || !isIconAdReady) {
    SharedUtils::ShowWarning_Sylvex("Icon Ad either not enabled or not ready!");
    return;
  }
  const PreparedAd& prepared = Prepared(AdTypes::ICON);
  const AdData* entry = PreparedEntry(AdTypes::ICON);
  Texture picture = entry ? Decode(prepared.iconFile) : nullptr;
  if (!picture) {
    PicturesUnusable(*this, AdTypes::ICON);
    return;
  }
  TorvelAdsIcon* view = TakeOrCreate(runtime(), iconAdView, IconAdTemplate);
  if (!view) return;
  icon = std::move(picture);
  view->CreateAd(*this, entry->name, entry->downloadLink);
  RequestIconAd();
}

void TorvelAds::ShowBannerAd() {
  if (!SylvexSettings::EnableBannerAd() || !isBannerAdReady) {
    SharedUtils::ShowWarning_Sylvex("Banner Ad either not enabled or not ready!");
    return;
  }
  const PreparedAd& prepared = Prepared(AdTypes::BANNER);
  const AdData* entry = PreparedEntry(AdTypes::BANNER);
  Texture picture = entry ? Decode(prepared.iconFile) : nullptr;
  if (!picture) {
    PicturesUnusable(*this, AdTypes::BANNER);
    return;
  }
  TorvelAdsBanner* view = TakeOrCreate(runtime(), bannerAdView, BannerAdTemplate);
  if (!view) return;
  bannerIcon = std::move(picture);
  view->CreateAd(bannerIcon, entry->name, GetPromoText(prepared.entry), entry->downloadLink);
  RequestBanneAd();
}

bool TorvelAds::ShowInterstitialAd() {
  if (!Sylvex::Sylvex::CanShowAd()) {
    SharedUtils::ShowMessage_Sylvex(kIntervalRunning);
    return false;
  }
  if (InterstitialOnScreen(*this)) {
    SharedUtils::ShowMessage_Sylvex(kInterstitialShowing);
    return false;
  }
  if (!SylvexSettings::EnableInterstitialAd() || !isInterstitialAdReady) {
    SharedUtils::ShowWarning_Sylvex("Interstitial Ad either not enabled or not ready!");
    return false;
  }
  const PreparedAd& prepared = Prepared(AdTypes::INTERSTITIAL);
  const AdData* entry = PreparedEntry(AdTypes::INTERSTITIAL);
  if (!entry) return false;
  Texture newIcon = Decode(prepared.iconFile);
  Texture newPicture = Decode(prepared.pictureFile);
  if (!newIcon || !newPicture) return PicturesUnusable(*this, AdTypes::INTERSTITIAL);
  TorvelAdsInterstitial* view = CreateNew(runtime(), interstitialAdView, InterstitialAdTemplate);
  if (!view) return false;
  interstitialIcon = std::move(newIcon);
  interstitialAdImage = std::move(newPicture);
  view->CreateAd(entry->name, GetPromoText(prepared.entry), entry->downloadLink, *this);
  RequestInterstitialAd();
  return true;
}

bool TorvelAds::ShowNativeAd() {
  return ShowNative(*this, nullptr);
}

bool TorvelAds::ShowNativeAdWithPosition(float PosX, float PosY) {
  const engine::Vec2 at{PosX, PosY};
  return ShowNative(*this, &at);
}

// ---- video formats ----

bool TorvelAds::ShowInterstitialVideoAd() {
  if (!Sylvex::Sylvex::CanShowAd()) {
    SharedUtils::ShowMessage_Sylvex(kIntervalRunning);
    return false;
  }
  if (InterstitialOnScreen(*this)) {
    SharedUtils::ShowMessage_Sylvex(kInterstitialShowing);
    return false;
  }
  if (!SylvexSettings::EnableIntersitialVideoAd() || !isInterstitialVideoAdReady) {
    SharedUtils::ShowWarning_Sylvex("Interstitial Video Ad either not enabled or not ready!");
    return false;
  }
  const PreparedAd& prepared = Prepared(AdTypes::INTERSTITIALVIDEO);
  const AdData* entry = PreparedEntry(AdTypes::INTERSTITIALVIDEO);
  if (!entry || !OnDisk(prepared.videoFile)) return false;
  Texture newIcon = Decode(prepared.iconFile);
  Texture newPicture = Decode(prepared.pictureFile);
  if (!newIcon || !newPicture) return PicturesUnusable(*this, AdTypes::INTERSTITIALVIDEO);
  TorvelAdsInterstitialVideo* view =
      CreateNew(runtime(), interstitialVideoAdView, InterstitialVideoAdTemplate);
  if (!view) return false;
  interstitialIcon = std::move(newIcon);
  interstitialAdImage = std::move(newPicture);
  view->CreateAd(entry->name, GetPromoText(prepared.entry), entry->downloadLink, prepared.videoFile,
                 *this);
  RequestInterstitialVideoAd();
  return true;
}

void TorvelAds::ShowVideoAd() {
  ShowVideo(*this, nullptr);
}

void TorvelAds::ShowVideoWithPosition(float PosX, float PosY) {
  const engine::Vec2 at{PosX, PosY};
  ShowVideo(*this, &at);
}

bool TorvelAds::ShowNativeVideoAd() {
  if (!SylvexSettings::EnableNativeVideoAd() || !isNativeVideoAdReady) {
    SharedUtils::ShowWarning_Sylvex("Native Video Ad either not enabled or not ready!");
    return false;
  }
  const PreparedAd& prepared = Prepared(AdTypes::NATIVEVIDEO);
  const AdData* entry = PreparedEntry(AdTypes::NATIVEVIDEO);
  if (!entry || !OnDisk(prepared.videoFile)) return false;
  Texture newIcon = Decode(prepared.iconFile);
  if (!newIcon) return PicturesUnusable(*this, AdTypes::NATIVEVIDEO);
  TorvelAdsNativeVideo* view = TakeOrCreate(runtime(), nativeVideoAdView, NativeVideoAdTemplate);
  if (!view) return false;
  nativeIcon = std::move(newIcon);
  view->CreateAd(*this, entry->name, GetPromoText(prepared.entry), prepared.videoFile,
                 entry->downloadLink);
  RequestNativeVideoAd();
  return true;
}

bool TorvelAds::IsShowing(AdTypes adType) const {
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
    case AdTypes::REWARDED:
      break;
  }
  return false;
}

bool TorvelAds::HouseInterstitialOnScreen() const {
  return LiveView(interstitialAdView) || LiveView(interstitialVideoAdView);
}

// The cached copy goes, so the next request fetches (and checks) it again; a ready format whose
// advert was this file asks for another.
void TorvelAds::DiscardBrokenVideo(const std::string& file) {
  if (file.empty()) return;
  engine::files::Remove(file);
  SharedUtils::ShowWarning_Sylvex(
      "House ads: " +
      std::filesystem::relative(file, runtime().application().CachePath()).generic_string() +
      " does not play; removed from the cache");
  for (AdTypes type : {AdTypes::VIDEO, AdTypes::INTERSTITIALVIDEO, AdTypes::NATIVEVIDEO})
    if (Prepared(type).videoFile == file && IsReady(type)) RequestFormat(type);
}

// ---- removal ----

void TorvelAds::DestroyAd(AdTypes adType) {
  engine::Runtime& rt = runtime();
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
      OnVideoAdReady().Remove<&TorvelAds::ShowVideoAd>(this);
      DestroyViews<TorvelAdsVideo>(rt);
      break;
    default:
      break;
  }
}

}  // namespace TorvelInteractive::TorvelAds
