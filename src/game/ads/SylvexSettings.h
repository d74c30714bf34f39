// The mediation settings record, packaged as "TorvelInteractive/Sylvex/SylvexSettings": store,
// SDK keys per store, banner settings, the interstitial interval and the house-ad switches.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"
#include "engine/Instance.h"
#include "game/enums/Enums.h"
#include "protocol/MediationExchange.h"

namespace TorvelInteractive::Sylvex {

using namespace TorvelInteractive::Shared;

enum class BannerSizes : std::int32_t { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };

// One brand's pages the consent dialogue links to.
struct BrandLinks {
  std::string PrivacyPolicyURL;
  std::string TermsOfServiceURL;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("PrivacyPolicyURL", PrivacyPolicyURL);
    v.Field("TermsOfServiceURL", TermsOfServiceURL);
  }
};

struct AdMobIDs {
  std::string AppID;
  void VisitFields(engine::FieldVisitor& v) { v.Field("AppID", AppID); }
};

struct GameAnalyticsIDs {
  std::string GameKey;
  std::string SecretKey;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("GameKey", GameKey);
    v.Field("SecretKey", SecretKey);
  }
};

// One store's raw key set as received from the mediation backend.
struct AdIds {
  std::string ISKey, AdmobAppId, FBAppId, GAGameKey, GASecretKey, FPGameId, FPAPIKey;

  AdIds() = default;
  AdIds(std::string is, std::string admob, std::string fb, std::string gaGame, std::string gaSecret,
        std::string fpGame, std::string fpApi)
      : ISKey(std::move(is)),
        AdmobAppId(std::move(admob)),
        FBAppId(std::move(fb)),
        GAGameKey(std::move(gaGame)),
        GASecretKey(std::move(gaSecret)),
        FPGameId(std::move(fpGame)),
        FPAPIKey(std::move(fpApi)) {}

  void VisitFields(engine::FieldVisitor& v) {
    v.Field("ISKey", ISKey);
    v.Field("AdmobAppId", AdmobAppId);
    v.Field("FBAppId", FBAppId);
    v.Field("GAGameKey", GAGameKey);
    v.Field("GASecretKey", GASecretKey);
    v.Field("FPGameId", FPGameId);
    v.Field("FPAPIKey", FPAPIKey);
  }
};

// One key of one network for one store, as the mediation backend sends it.
using AdIdData = protocol::KeyRow;

// One store's banner and interval settings, as received (protocol::BannerRow) and kept.
struct BannerData {
  std::string Platform;
  int BannerSize = 0;
  int BannerPosition = 0;
  float AdTimer = 0;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("Platform", Platform);
    v.Field("BannerSize", BannerSize);
    v.Field("BannerPosition", BannerPosition);
    v.Field("AdTimer", AdTimer);
  }
};

// SylvexSettings::Instance() is the record of this runtime, loaded on first use; missing or
// malformed: a new record.
class SylvexSettings : public engine::SingleInstance<SylvexSettings> {
 public:
  static constexpr std::string_view kRecordType = "SylvexSettings";
  static constexpr std::string_view kResourcePath = "TorvelInteractive/Sylvex/SylvexSettings";

  std::string UserSignature;
  // The packaged brand, platform and log switch ("Brand", "Platform", "Logs"): in force only until
  // the project settings' values are (VarnSettings::OverrideSharedData). Read them through
  // GetBrand, GetPlatform and GetLogs, which then read the project settings.
  Brands PackagedBrand = Brands::Duskhollow;
  Platforms PackagedPlatform = Platforms::Google;
  bool EnableTimer = true;
  float TimerValue = 20;
  std::string MEDKEY_Google, MEDKEY_Amazon, MEDKEY_Apple;
  AdMobIDs AdmobIDs_Google, AdmobIDs_Amazon, AdmobIDs_Apple;
  std::string Facebook_AppID;
  std::string FramePlay_GameID, FramePlay_APIKey;
  GameAnalyticsIDs GameAnalyticsIDs_Google, GameAnalyticsIDs_Amazon, GameAnalyticsIDs_Apple;
  AdIds Google_IDs, Amazon_IDs, Apple_IDs;
  BannerData banner_Google, banner_Apple, banner_Amazon;
  BannerSizes BannerSize = BannerSizes::SMART;
  int BannerPosition = 2;  // the SDK's numbering: 1 top, 2 bottom
  bool enableIconAd = false;
  bool enableBannerAd = false;
  bool enableInterstitialAd = true;
  bool enableIntersitialVideoAd = true;
  bool enableVideoAd = true;
  bool enableNativeAd = true;
  bool enableNativeVideoAd = true;
  bool PackagedLogs = false;
  bool Validation = false;
  // The region service consent asks (a plain GET); the reference backend serves one too.
  std::string RegionServiceAddress;
  // The consent dialogue's links, one entry per brand in the brands' order.
  std::vector<BrandLinks> ConsentLinks;

  void VisitFields(engine::FieldVisitor& v);

  static const std::string& GetSignature() { return Instance().UserSignature; }
  // The project settings' platform (UDP kept as UDP), log switch and the brand of the current
  // platform's identity, once those are in force; the packaged values before.
  static Platforms GetPlatform();
  static Brands GetBrand();
  static bool GetLogs();
  static bool IsAdTimerEnabled() { return Instance().EnableTimer; }
  static float GetAdTimer() { return Instance().TimerValue; }
  static bool GetValidation() { return Instance().Validation; }
  static const std::string& GetRegionServiceAddress() { return Instance().RegionServiceAddress; }
  // The links of `brand`, or nullptr for a brand without an entry.
  static const BrandLinks* GetBrandLinks(Brands brand);
  static bool EnableIconAd() { return Instance().enableIconAd; }
  static bool EnableBannerAd() { return Instance().enableBannerAd; }
  static bool EnableInterstitialAd() { return Instance().enableInterstitialAd; }
  static bool EnableIntersitialVideoAd() { return Instance().enableIntersitialVideoAd; }
  static bool EnableVideoAd() { return Instance().enableVideoAd; }
  static bool EnableNativeAd() { return Instance().enableNativeAd; }
  static bool EnableNativeVideoAd() { return Instance().enableNativeVideoAd; }

  // The size to request: BannerSize as a member, any other value as SMART.
  static BannerSizes GetBannerSize();
  // Switches the interval on; takes `timer` when `platform` is this build's and the interval is
  // one an advert schedule can use (0 < timer <= kMaxAdTimerSeconds).
  static void SetAdTimer(float timer, Platforms platform);
  static constexpr float kMaxAdTimerSeconds = 600;
  // Applies the mediation backend's banner and key rows, then derives the working keys. A value
  // the reply leaves empty, or a banner row missing or out of range, keeps what was packaged.
  static void SetMediationDataFromServer(const std::vector<BannerData>& bannerRows,
                                         const std::vector<AdIdData>& keyRows);

 private:
  friend class engine::SingleInstance<SylvexSettings>;
  void OnInstanceCreated();  // loads the packaged record
  void SetMediationIDs();
  void SetBannerValues();
};

}  // namespace TorvelInteractive::Sylvex

namespace engine {
template <>
struct EnumNames<TorvelInteractive::Sylvex::BannerSizes> {
  using E = TorvelInteractive::Sylvex::BannerSizes;
  static constexpr std::array<std::pair<std::string_view, E>, 4> members{
      {{"LARGE", E::LARGE},
       {"RECTANGLE", E::RECTANGLE},
       {"BANNER", E::BANNER},
       {"SMART", E::SMART}}};
};
}  // namespace engine
