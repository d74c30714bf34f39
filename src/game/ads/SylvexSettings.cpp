/*
 * Holds the mediation settings in layers. The packaged record is loaded when the instance is
 * created, the project's platform, logging and brand are copied over it when the project settings
 * announce a change, and a server reply comes last. SetMediationDataFromServer first keeps the
 * reply's rows as received; SetMediationIDs and SetBannerValues then move the usable values into
 * the fields the wrapper reads. The current platform decides which timer and banner rows count, so
 * it has to be right before a reply is applied.
 */
#include "game/ads/SylvexSettings.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"
#include "kits/analytics/SdkSettings.h"

namespace TorvelInteractive::Sylvex {

namespace {

SylvexSettings Load() {
  auto& resources = engine::Runtime::Current().resources();
  auto loaded = resources.LoadRecord<SylvexSettings>(SylvexSettings::kResourcePath);
  if (loaded) return std::move(*loaded);
  // A missing or unreadable record is not fatal: the game goes on with the defaults the type
  // declares.
  engine::Log::Warning("Mediation settings not loaded, using the defaults: " + loaded.message());
  return SylvexSettings{};
}

void TakeProjectValues() {
  using Varn::Settings::VarnSettings;
  const VarnSettings& project = VarnSettings::Instance();
  SylvexSettings& mediation = SylvexSettings::Instance();
  // SetAdTimer and SetBannerValues compare rows with this platform, so the project's choice
  // replaces the packaged one.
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
  // Nothing is copied by this call itself; the values are taken when the event is raised. The
  // connection is stored so that the subscription outlasts this function.
  ProjectSettingsLink::Instance().connection =
      Varn::Settings::VarnSettings::OnSharedDataOverridden().Add(&TakeProjectValues);
}

void SylvexSettings::VisitFields(engine::FieldVisitor& v) {
  // Each field is passed under a text equal to its member name, odd spellings included; a new
  // setting needs its own line here.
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
  v.Field("RegionServiceAddress", RegionServiceAddress);
  v.Field("ConsentLinks", ConsentLinks);
}

const BrandLinks* SylvexSettings::GetBrandLinks(Brands brand) {
  const auto& links = Instance().ConsentLinks;
  const auto index = static_cast<std::size_t>(brand);
  // An index past the end gives null: with 3 entries, brand 2 gets the last one and brand 3 gets
  // none. The pointer leads into the settings themselves, so it should not be kept.
  return index < links.size() ? &links[index] : nullptr;
}

void SylvexSettings::OnInstanceCreated() {
  *this = Load();
}

BannerSizes SylvexSettings::GetBannerSize() {
  const BannerSizes size = Instance().BannerSize;
  // A stored number that is no member of the enum is answered as SMART, while the field itself
  // stays unchanged.
  return engine::EnumIsMember(size) ? size : BannerSizes::SMART;
}

void SylvexSettings::SetAdTimer(float timer, Platforms platform) {
  SylvexSettings& s = Instance();
  // Set before the checks: a call for another platform, or with an unusable interval, still
  // switches the timer on and leaves TimerValue as it was.
  s.EnableTimer = true;
  // NaN fails both comparisons; a zero, negative or hours-long interval is no schedule.
  const bool usable = timer > 0 && timer <= kMaxAdTimerSeconds;
  // With Google as the platform, usable rows of 45 for Google and 60 for Apple leave TimerValue at
  // 45, whichever comes first.
  if (platform == s.Platform && usable) s.TimerValue = timer;
}

namespace {

std::string Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  // For "  ab \n" first is 2 and last is 3, so 3 - 2 + 1 = 2 characters are kept: "ab". A text of
  // nothing but white space comes back empty.
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// A packaged key gives way only to a value the server actually sent.
void TakeIfSent(std::string& target, std::string_view received) {
  // Trimmed before the test, so a value made only of blanks counts as not sent.
  std::string value = Trimmed(received);
  if (!value.empty()) target = std::move(value);
}

// Maps a row's network name, in exact letter case, to its field in one platform's set. The pointer
// leads into ids, and an unknown name gives null, which the caller skips.
std::string* KeyField(AdIds& ids, std::string_view network) {
  if (network == "ISKey") return &ids.ISKey;
  if (network == "AdmobAppId") return &ids.AdmobAppId;
  if (network == "FBAppId") return &ids.FBAppId;
  if (network == "GAGameKey") return &ids.GAGameKey;
  if (network == "GASecretKey") return &ids.GASecretKey;
  if (network == "FPGameId") return &ids.FPGameId;
  if (network == "FPAPIKey") return &ids.FPAPIKey;
  return nullptr;
}

bool BannerInRange(const BannerData& row) {
  // The number is later cast straight to BannerSizes, so anything outside 1 to 4 must be stopped
  // here.
  return row.BannerSize >= 1 && row.BannerSize <= 4;
}
bool PositionInRange(const BannerData& row) {
  return row.BannerPosition == 1 || row.BannerPosition == 2;
}

}  // namespace

void SylvexSettings::SetMediationDataFromServer(const std::vector<BannerData>& bannerRows,
                                                const std::vector<AdIdData>& keyRows) {
  SylvexSettings& s = Instance();
  // Emptied first, so a row missing from this reply does not live on from an earlier one. When a
  // platform appears twice, the later row wins.
  s.banner_Google = {};
  s.banner_Apple = {};
  s.banner_Amazon = {};
  for (const BannerData& row : bannerRows) {
    if (row.Platform == "Google") {
      s.banner_Google = row;
      SetAdTimer(row.AdTimer, Platforms::Google);
    } else if (row.Platform == "Apple") {
      s.banner_Apple = row;
      SetAdTimer(row.AdTimer, Platforms::Apple);
    } else if (row.Platform == "Amazon") {
      s.banner_Amazon = row;
      SetAdTimer(row.AdTimer, Platforms::Amazon);
    }
  }
  // Only the received copies are emptied. If one reply sent a Google ISKey and the next does not,
  // Google_IDs.ISKey is now empty but MEDKEY_Google keeps the earlier key.
  s.Google_IDs = {};
  s.Amazon_IDs = {};
  s.Apple_IDs = {};
  for (const AdIdData& row : keyRows) {
    // UDP rows share the Amazon set, so for the same network the later of the two rows stands.
    // Rows of an unknown platform are skipped.
    AdIds* set = row.Platform == "Google"                            ? &s.Google_IDs
                 : row.Platform == "Apple"                           ? &s.Apple_IDs
                 : row.Platform == "Amazon" || row.Platform == "UDP" ? &s.Amazon_IDs
                                                                     : nullptr;
    if (!set) continue;
    if (std::string* field = KeyField(*set, row.Network)) *field = row.AdKey;
  }
  // Must come after both loops, as it reads the rows they have just filled in.
  s.SetMediationIDs();
}

void SylvexSettings::SetMediationIDs() {
  TakeIfSent(MEDKEY_Google, Google_IDs.ISKey);
  TakeIfSent(MEDKEY_Amazon, Amazon_IDs.ISKey);
  TakeIfSent(MEDKEY_Apple, Apple_IDs.ISKey);
  TakeIfSent(AdmobIDs_Google.AppID, Google_IDs.AdmobAppId);
  TakeIfSent(AdmobIDs_Amazon.AppID, Amazon_IDs.AdmobAppId);
  TakeIfSent(AdmobIDs_Apple.AppID, Apple_IDs.AdmobAppId);
  // These values are shared by all platforms, so the last set that sent one wins: "11" from Google
  // and "33" from Apple leave "33". The FramePlay key is only taken from a set that also has a
  // game id.
  for (const AdIds* set : {&Google_IDs, &Amazon_IDs, &Apple_IDs}) {
    TakeIfSent(Facebook_AppID, set->FBAppId);
    if (!Trimmed(set->FPGameId).empty()) {
      FramePlay_GameID = Trimmed(set->FPGameId);
      TakeIfSent(FramePlay_APIKey, set->FPAPIKey);
    }
  }
  TakeIfSent(GameAnalyticsIDs_Google.GameKey, Google_IDs.GAGameKey);
  TakeIfSent(GameAnalyticsIDs_Google.SecretKey, Google_IDs.GASecretKey);
  TakeIfSent(GameAnalyticsIDs_Amazon.GameKey, Amazon_IDs.GAGameKey);
  TakeIfSent(GameAnalyticsIDs_Amazon.SecretKey, Amazon_IDs.GASecretKey);
  TakeIfSent(GameAnalyticsIDs_Apple.GameKey, Apple_IDs.GAGameKey);
  TakeIfSent(GameAnalyticsIDs_Apple.SecretKey, Apple_IDs.GASecretKey);

  auto& analytics = kits::analytics::GameAnalyticsSdkSettings::Instance();
  // Slot 0 takes the Google pair and slot 1 the Apple pair, as far as the list reaches. The fetch
  // ends before StartAnalytics runs, so the analytics settings are filled in by then.
  if (analytics.Present()) {
    auto& platforms = analytics.Settings().Platforms;
    if (platforms.size() > 0) {
      platforms[0].GameKey = GameAnalyticsIDs_Google.GameKey;
      platforms[0].SecretKey = GameAnalyticsIDs_Google.SecretKey;
    }
    if (platforms.size() > 1) {
      platforms[1].GameKey = GameAnalyticsIDs_Apple.GameKey;
      platforms[1].SecretKey = GameAnalyticsIDs_Apple.SecretKey;
    }
  }
  // A text is always held here (an empty one counts), so the Facebook SDK always gets it.
  kits::analytics::FacebookSdkSettings::Instance().SetFirstApp(
      std::string(engine::Runtime::Current().application().ProductName()), Facebook_AppID);
  // Chooses by Platform among the banner rows that SetMediationDataFromServer has already stored.
  SetBannerValues();
}

// Copies the current platform's banner row into the live size and position. A platform without a
// row of its own, such as UDP, keeps the values it had.
void SylvexSettings::SetBannerValues() {
  const BannerData* row = Platform == Platforms::Google   ? &banner_Google
                          : Platform == Platforms::Amazon ? &banner_Amazon
                          : Platform == Platforms::Apple  ? &banner_Apple
                                                          : nullptr;
  // Only a row the reply held for this store (an unsent one has no platform), and only values
  // the SDK knows.
  if (!row || row->Platform.empty()) return;
  // Size and position are judged separately: a row with size 7 and position 2 leaves BannerSize
  // alone and still sets BannerPosition to 2.
  if (BannerInRange(*row)) BannerSize = static_cast<BannerSizes>(row->BannerSize);
  if (PositionInRange(*row)) BannerPosition = row->BannerPosition;
}

}  // namespace TorvelInteractive::Sylvex
