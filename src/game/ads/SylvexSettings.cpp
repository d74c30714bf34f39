#include "game/ads/SylvexSettings.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"

namespace TorvelInteractive::Sylvex {

namespace {

SylvexSettings Load() {
  auto& resources = engine::Runtime::Current().resources();
  auto loaded = resources.LoadRecord<SylvexSettings>(SylvexSettings::kResourcePath);
  if (loaded) return std::move(*loaded);
  engine::Log::Warning("Mediation settings not loaded, using the defaults: " + loaded.message());
  return SylvexSettings{};
}

void TakeProjectValues() {
  using Varn::Settings::VarnSettings;
  const VarnSettings& project = VarnSettings::Instance();
  SylvexSettings& mediation = SylvexSettings::Instance();
  mediation.Platform = project.Platform;
  mediation.Logs = project.EnableLogs;
  mediation.Brand = VarnSettings::GetProjectInfo().Brand;
}

}  // namespace

namespace {
// Lives as long as the runtime, and the subscription with it.
struct ProjectSettingsLink : engine::SingleInstance<ProjectSettingsLink> {
  engine::Connection connection;
};
}  // namespace

void SylvexSettings::FollowProjectSettings() {
  ProjectSettingsLink::Instance().connection =
      Varn::Settings::VarnSettings::OnSharedDataOverridden().Add(&TakeProjectValues);
}

void SylvexSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("UserSignature", UserSignature);
  v.Field("Brand", Brand);
  v.Field("Platform", Platform);
  v.Field("EnableTimer", EnableTimer);
  v.Field("TimerValue", TimerValue);
  v.Field("MEDKEY_Google", MEDKEY_Google);
  v.Field("MEDKEY_Amazon", MEDKEY_Amazon);
  v.Field("MEDKEY_Apple", MEDKEY_Apple);
  v.Field("AdmobIDs_Google", AdmobIDs_Google);
  v.Field("AdmobIDs_Amazon", AdmobIDs_Amazon);
  v.Field("AdmobIDs_Apple", AdmobIDs_Apple);
  v.Field("Facebook_AppID", Facebook_AppID);
  v.Field("FramePlay_GameID", FramePlay_GameID);
  v.Field("FramePlay_APIKey", FramePlay_APIKey);
  v.Field("GameAnalyticsIDs_Google", GameAnalyticsIDs_Google);
  v.Field("GameAnalyticsIDs_Amazon", GameAnalyticsIDs_Amazon);
  v.Field("GameAnalyticsIDs_Apple", GameAnalyticsIDs_Apple);
  v.Field("Google_IDs", Google_IDs);
  v.Field("Amazon_IDs", Amazon_IDs);
  v.Field("Apple_IDs", Apple_IDs);
  v.Field("banner_Google", banner_Google);
  v.Field("banner_Apple", banner_Apple);
  v.Field("banner_Amazon", banner_Amazon);
  v.Field("BannerSize", BannerSize);
  v.Field("BannerPosition", BannerPosition);
  v.Field("enableIconAd", enableIconAd);
  v.Field("enableBannerAd", enableBannerAd);
  v.Field("enableInterstitialAd", enableInterstitialAd);
  v.Field("enableIntersitialVideoAd", enableIntersitialVideoAd);
  v.Field("enableVideoAd", enableVideoAd);
  v.Field("enableNativeAd", enableNativeAd);
  v.Field("enableNativeVideoAd", enableNativeVideoAd);
  v.Field("Logs", Logs);
  v.Field("Validation", Validation);
}

void SylvexSettings::OnInstanceCreated() {
  *this = Load();
}

}  // namespace TorvelInteractive::Sylvex
