// The project settings record, packaged as "TorvelInteractive/Varn/VarnSettings" and partly
// overridden in memory from the project backend at each launch. It is held once: the shared
// project values (SharedUtils) and the mediation settings' copy of them read from it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"
#include "engine/Instance.h"
#include "engine/Result.h"
#include "engine/Texture.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Settings {

using namespace TorvelInteractive::Shared;

// The project's identity in one store.
struct ProjectInfo {
  std::string ProjectName;
  Brands Brand = Brands::Duskhollow;
  ProjectCategory Category = ProjectCategory::Action;
  std::string BundleIdentifier;
  std::string Version;
  int BuildCode = 0;

  ProjectInfo() = default;
  ProjectInfo(std::string name, Brands brand, ProjectCategory category, std::string bundle)
      : ProjectName(std::move(name)),
        Brand(brand),
        Category(category),
        BundleIdentifier(std::move(bundle)) {}

  void VisitFields(engine::FieldVisitor& v) {
    v.Field("ProjectName", ProjectName);
    v.Field("Brand", Brand);
    v.Field("Category", Category);
    v.Field("BundleIdentifier", BundleIdentifier);
    v.Field("Version", Version);
    v.Field("BuildCode", BuildCode);
  }
};

// One row of the placement table.
struct AdPlacements {
  bool Use = false;
  PlacementNames PlacementName = PlacementNames::MainMenu;
  PlacementTypes PlacementType = PlacementTypes::Network;

  AdPlacements() = default;
  AdPlacements(bool use, PlacementNames name, PlacementTypes type)
      : Use(use), PlacementName(name), PlacementType(type) {}

  void VisitFields(engine::FieldVisitor& v) {
    v.Field("Use", Use);
    v.Field("PlacementName", PlacementName);
    v.Field("PlacementType", PlacementType);
  }
  friend bool operator==(const AdPlacements&, const AdPlacements&) = default;
};

// VarnSettings::Instance() is the record of this runtime, loaded on first use; a missing or
// malformed resource gives the values of a new record (with a warning naming the file and field).
class VarnSettings : public engine::SingleInstance<VarnSettings> {
 public:
  static constexpr std::string_view kRecordType = "VarnSettings";
  static constexpr std::string_view kResourcePath = "TorvelInteractive/Varn/VarnSettings";

  std::string UserSignature;
  int ProjectID = 0;
  Platforms Platform = Platforms::Google;
  Orientation ProjectOrientation = Orientation::Landscape;
  ProjectInfo ProjectData_Google;
  ProjectInfo ProjectData_Apple;
  ProjectInfo ProjectData_Amazon;
  ProjectInfo ProjectData_UDP;
  bool EnableAdvertisements = false;
  bool EnableTestAds = false;
  bool EnableCrossPromo = false;
  Shared::CampaignType CampaignType = Shared::CampaignType::LocalCampaign;
  Shared::CampaignType ReceiveUniversalAds = Shared::CampaignType::UniversalCampaign;
  bool EnableLogs = false;
  std::string RateUs_Google = "Not Fetched";
  std::string RateUs_Amazon = "Not Fetched";
  std::string RateUs_Apple = "Not Fetched";
  std::string MoreGames_Google = "Not Fetched";
  std::string MoreGames_Amazon = "Not Fetched";
  std::string MoreGames_Apple = "Not Fetched";
  std::string SocialMedia_Facebook = "Not Fetched";
  std::string SocialMedia_Instagram = "Not Fetched";
  std::string SocialMedia_Youtube = "Not Fetched";
  bool EnableGameStore = false;
  bool FadeTransition = true;
  float DefaultTimeScale = 1.0f;
  float PauseTimeScale = 0.01f;
  bool LockPlayers = true;
  int TotalPlayers = 3;
  std::vector<AdPlacements> AdPlacement;
  Stage ProjectStage = Stage::TESTING;
  // Where the start-up sync goes: a public site probed for connectivity, and the project
  // backend that every exchange path is appended to.
  std::string ConnectivityProbeAddress;
  std::string BackendBaseAddress;
  // Carried for the settings editor; the running game does not read them.
  std::string AppleID;
  std::string Icon;
  std::string PromoText_1;
  std::string PromoText_2;
  std::string PromoText_3;
  std::vector<std::string> InterstitialAds;
  std::vector<std::string> InterstitialVideoAds;
  std::vector<std::string> VideoAds;
  float FadeSpeed = 1.5f;

  void VisitFields(engine::FieldVisitor& v);

  static const std::string& GetSignature() { return Instance().UserSignature; }
  static int GetProjectID() { return Instance().ProjectID; }
  static Platforms GetPlatform() { return Instance().Platform; }
  static Stage GetProjectStage() { return Instance().ProjectStage; }
  static bool IsAdvertisementsEnabled() { return Instance().EnableAdvertisements; }
  static bool IsCrossPromoEnabled() { return Instance().EnableCrossPromo; }
  static bool IsGameStoreEnabled() { return Instance().EnableGameStore; }
  static bool EnableFadeTransition() { return Instance().FadeTransition; }
  static float GetFadeSpeed() { return Instance().FadeSpeed; }
  static float GetDefaultTimeScale() { return Instance().DefaultTimeScale; }
  static float GetPauseTimeScale() { return Instance().PauseTimeScale; }
  static bool GetLockPlayers() { return Instance().LockPlayers; }
  static int GetTotalPlayers() { return Instance().TotalPlayers; }
  static void SetTotalPlayers(int total) { Instance().TotalPlayers = total; }
  static const std::string& GetFacebookURL() { return Instance().SocialMedia_Facebook; }
  static const std::string& GetInstagramURL() { return Instance().SocialMedia_Instagram; }
  static const std::string& GetYoutubeURL() { return Instance().SocialMedia_Youtube; }
  static const std::string& GetConnectivityProbeAddress() {
    return Instance().ConnectivityProbeAddress;
  }
  static const std::string& GetBackendBaseAddress() { return Instance().BackendBaseAddress; }
  // For one run: the backend at `baseAddress`, which also serves as the connectivity probe.
  static void UseBackendForRun(std::string baseAddress);

  static ProjectInfo GetProjectInfo() { return GetProjectInfoExplicit(GetPlatform()); }
  static ProjectInfo GetProjectInfoExplicit(Platforms platform);
  // The record's own ProjectInfo of `platform`; nullptr for a value outside the platforms.
  static const ProjectInfo* FindProjectInfo(Platforms platform);
  static Brands GetBrand();
  static std::shared_ptr<engine::Texture> GetBrandLogo();
  static std::optional<std::string> GetRateUsURL();
  static std::optional<std::string> GetMoreGamesURL();
  static std::optional<AdPlacements> GetPlacementByName(PlacementNames name);

  static void OverrideProjectSettings(bool enableTestAds, bool enableAdvertisements,
                                      bool enableCrosspromo, bool enableLogs,
                                      Shared::CampaignType campaignType,
                                      Shared::CampaignType campaignOverride);
  static void OverridePlacements(std::vector<AdPlacements> placements);
  // Puts this record's project values in force for the views that read them: the shared values
  // of SharedUtils and the mediation settings' platform, brand and log switch. Before the first
  // call those read the values a launch starts with; after it, this record as it is.
  static void OverrideSharedData();
  static bool SharedDataInForce() { return Instance().sharedDataInForce_; }
  // A check for the settings editor; the error is the text the editor shows.
  static engine::Status ValidateSignature(std::optional<std::string_view> signature);

 private:
  friend class engine::SingleInstance<VarnSettings>;
  void OnInstanceCreated();  // loads the packaged record

  bool sharedDataInForce_ = false;
};

}  // namespace TorvelInteractive::Varn::Settings
