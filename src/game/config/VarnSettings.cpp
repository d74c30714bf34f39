/*
 * Keeps the project settings record and answers platform-dependent questions from it. The record
 * is loaded when the instance is created, and the static methods then read or overwrite that one
 * instance, so later readers see each override. Overrides change memory only; nothing here writes
 * the record back. SharedValues keeps giving the launch's starting values until OverrideSharedData
 * is called, whatever the other overrides have set by then.
 */
#include "game/config/VarnSettings.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Settings {

namespace {

VarnSettings Load(engine::Resources& resources) {
  auto loaded = resources.LoadRecord<VarnSettings>(VarnSettings::kResourcePath);
  if (loaded) return std::move(*loaded);
  // A failed load costs only a warning: the caller still gets a usable, default-constructed
  // record.
  engine::Log::Warning("Project settings not loaded, using the defaults: " + loaded.message());
  return VarnSettings{};
}

}  // namespace

// sharedDataInForce_ is not listed because it is state of the run, so a packaged record cannot
// switch it on.
void VarnSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("UserSignature", UserSignature);
  v.Field("ProjectID", ProjectID);
  v.Field("Platform", Platform);
  v.Field("ProjectOrientation", ProjectOrientation);
  v.Field("ProjectData_Google", ProjectData_Google);
  v.Field("ProjectData_Apple", ProjectData_Apple);
  v.Field("ProjectData_Amazon", ProjectData_Amazon);
  v.Field("ProjectData_UDP", ProjectData_UDP);
  v.Field("EnableAdvertisements", EnableAdvertisements);
  v.Field("EnableTestAds", EnableTestAds);
  v.Field("EnableCrossPromo", EnableCrossPromo);
  v.Field("CampaignType", CampaignType);
  v.Field("ReceiveUniversalAds", ReceiveUniversalAds);
  v.Field("EnableLogs", EnableLogs);
  v.Field("RateUs_Google", RateUs_Google);
  v.Field("RateUs_Amazon", RateUs_Amazon);
  v.Field("RateUs_Apple", RateUs_Apple);
  v.Field("MoreGames_Google", MoreGames_Google);
  v.Field("MoreGames_Amazon", MoreGames_Amazon);
  v.Field("MoreGames_Apple", MoreGames_Apple);
  v.Field("SocialMedia_Facebook", SocialMedia_Facebook);
  v.Field("SocialMedia_Instagram", SocialMedia_Instagram);
  v.Field("SocialMedia_Youtube", SocialMedia_Youtube);
  v.Field("EnableGameStore", EnableGameStore);
  v.Field("FadeTransition", FadeTransition);
  v.Field("DefaultTimeScale", DefaultTimeScale);
  v.Field("PauseTimeScale", PauseTimeScale);
  v.Field("LockPlayers", LockPlayers);
  v.Field("TotalPlayers", TotalPlayers);
  v.Field("AdPlacement", AdPlacement);
  v.Field("ProjectStage", ProjectStage);
  v.Field("ConnectivityProbeAddress", ConnectivityProbeAddress);
  v.Field("BackendBaseAddress", BackendBaseAddress);
  v.Field("AppleID", AppleID);
  v.Field("Icon", Icon);
  v.Field("PromoText_1", PromoText_1);
  v.Field("PromoText_2", PromoText_2);
  v.Field("PromoText_3", PromoText_3);
  v.Field("InterstitialAds", InterstitialAds);
  v.Field("InterstitialVideoAds", InterstitialVideoAds);
  v.Field("VideoAds", VideoAds);
  v.Field("FadeSpeed", FadeSpeed);
}

void VarnSettings::UseBackendForRun(std::string baseAddress) {
  VarnSettings& s = Instance();
  // The copy must come before the move, which leaves baseAddress with unspecified content.
  s.ConnectivityProbeAddress = baseAddress;
  s.BackendBaseAddress = std::move(baseAddress);
}

void VarnSettings::OnInstanceCreated() {
  *this = Load(OwnerRuntime().resources());
}

// Returns a copy, and an empty identity for an unknown platform. Use FindProjectInfo to tell a
// missing identity from an empty one.
ProjectInfo VarnSettings::GetProjectInfoExplicit(Platforms platform) {
  const ProjectInfo* info = FindProjectInfo(platform);
  return info ? *info : ProjectInfo{};
}

const ProjectInfo* VarnSettings::FindProjectInfo(Platforms platform) {
  const VarnSettings& s = Instance();
  switch (platform) {
    case Platforms::Google:
      // The pointer leads into the shared instance: callers do not own it, and they see later
      // changes to the record through it.
      return &s.ProjectData_Google;
    case Platforms::Apple:
      return &s.ProjectData_Apple;
    case Platforms::Amazon:
      return &s.ProjectData_Amazon;
    case Platforms::UDP:
      return &s.ProjectData_UDP;
  }
  return nullptr;
}

Brands VarnSettings::GetBrand() {
  if (!engine::EnumIsMember(GetPlatform())) return Brands::Tessaline;
  return GetProjectInfo().Brand;
}

std::shared_ptr<engine::Texture> VarnSettings::GetBrandLogo() {
  // The brand's member name completes the path, as in "TorvelInteractive/BrandLogo/Duskhollow", so
  // renaming a member also means renaming its texture. A failed load gives nullptr, which callers
  // must expect.
  std::string path = "TorvelInteractive/BrandLogo/";
  path += engine::EnumToString(GetBrand());
  auto logo = Instance().OwnerRuntime().resources().LoadTexture(path);
  if (!logo) {
    engine::Log::Warning(logo.message());
    return nullptr;
  }
  return *logo;
}

std::optional<std::string> VarnSettings::GetRateUsURL() {
  const VarnSettings& s = Instance();
  // A link left blank in the record comes back as an empty string, not as nullopt, so callers
  // should test for both.
  switch (s.Platform) {
    case Platforms::Google:
      return s.RateUs_Google;
    case Platforms::Apple:
      return s.RateUs_Apple;
    case Platforms::Amazon:
      return s.RateUs_Amazon;
    case Platforms::UDP:
      return std::string("UPD RateUs");
  }
  return std::nullopt;
}

std::optional<std::string> VarnSettings::GetMoreGamesURL() {
  const VarnSettings& s = Instance();
  switch (s.Platform) {
    case Platforms::Google:
      return s.MoreGames_Google;
    case Platforms::Apple:
      return s.MoreGames_Apple;
    case Platforms::Amazon:
      return s.MoreGames_Amazon;
    case Platforms::UDP:
      // UDP has no link here and shares the nullopt of a value outside the enum.
      break;
  }
  return std::nullopt;
}

std::optional<AdPlacements> VarnSettings::GetPlacementByName(PlacementNames name) {
  // The first match wins, so a later duplicate of a name is never returned. The result is a copy
  // and outlives a replaced list.
  for (const auto& p : Instance().AdPlacement)
    if (p.PlacementName == name) return p;
  return std::nullopt;
}

void VarnSettings::OverrideProjectSettings(bool enableTestAds, bool enableAdvertisements,
                                           bool enableCrosspromo, bool enableLogs,
                                           Shared::CampaignType campaignType,
                                           Shared::CampaignType campaignOverride) {
  VarnSettings& s = Instance();
  s.EnableTestAds = enableTestAds;
  s.EnableAdvertisements = enableAdvertisements;
  s.EnableCrossPromo = enableCrosspromo;
  s.EnableLogs = enableLogs;
  s.CampaignType = campaignType;
  s.ReceiveUniversalAds = campaignOverride;
}

void VarnSettings::OverridePlacements(std::vector<AdPlacements> placements) {
  // Replaces the whole list without merging: after an empty vector, GetPlacementByName finds
  // nothing.
  Instance().AdPlacement = std::move(placements);
}

void VarnSettings::OverrideSharedData() {
  // Copies no values: SharedValues reads the live record from here on, so later overrides show
  // without a second call.
  Instance().sharedDataInForce_ = true;
}

engine::Status VarnSettings::ValidateSignature(std::optional<std::string_view> signature) {
  // The test for an absent signature comes first because an empty optional must not be
  // dereferenced.
  if (!signature || signature->empty()) return engine::Fail("Please provide your user signature !");
  std::size_t length = Instance().UserSignature.size();
  if (length < 35 || length > 55) return engine::Fail("Please provide a valid user signature !");
  return engine::Ok();
}

}  // namespace TorvelInteractive::Varn::Settings
