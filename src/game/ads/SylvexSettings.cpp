/*
 * Holds the mediation settings: a packaged record is loaded when the instance is created, then
 * overlaid with what the server sends. SetMediationDataFromServer sorts the reply's rows into
 * per-platform sets, SetMediationIDs moves the non-blank keys over the packaged ones and hands
 * them to the analytics and Facebook settings, and SetBannerValues applies the current platform's
 * banner row. A key or banner value that was not sent, or is out of range, leaves the present one
 * in force. Platform, brand and logging come from the shared project data when that is in force,
 * otherwise from the packaged record.
 */
#include "game/ads/SylvexSettings.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"
#include "kits/analytics/SdkSettings.h"

namespace TorvelInteractive::Sylvex {

namespace {

SylvexSettings Load(engine::Resources& resources) {
  auto loaded = resources.LoadRecord<SylvexSettings>(SylvexSettings::kResourcePath);
  if (loaded) return std::move(*loaded);
  engine::Log::Warning("Mediation settings not loaded, using the defaults: " + loaded.message());
  // A failed load is not fatal: the game runs on the member defaults, and the warning is the only
  // sign of it.
  return SylvexSettings{};
}

}  // namespace

// The quoted names are those of the stored record and need not match the members, as Brand,
// Platform and Logs show. Changing a quoted name cuts the field off from records already written.
void SylvexSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("UserSignature", UserSignature);
  v.Field("Brand", PackagedBrand);
  v.Field("Platform", PackagedPlatform);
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
  v.Field("Logs", PackagedLogs);
  v.Field("Validation", Validation);
  v.Field("RegionServiceAddress", RegionServiceAddress);
  v.Field("ConsentLinks", ConsentLinks);
}

Platforms SylvexSettings::GetPlatform() {
  using Varn::Settings::VarnSettings;
  // The source is chosen on each call, so the answer can change once the shared data comes into
  // force; GetBrand and GetLogs follow the same rule.
  return VarnSettings::SharedDataInForce() ? VarnSettings::GetPlatform()
                                           : Instance().PackagedPlatform;
}

Brands SylvexSettings::GetBrand() {
  using Varn::Settings::VarnSettings;
  if (!VarnSettings::SharedDataInForce()) return Instance().PackagedBrand;
  // The current platform's identity; a platform outside the members has an empty one.
  const Varn::Settings::ProjectInfo* info =
      VarnSettings::FindProjectInfo(VarnSettings::GetPlatform());
  return info ? info->Brand : Varn::Settings::ProjectInfo{}.Brand;
}

bool SylvexSettings::GetLogs() {
  using Varn::Settings::VarnSettings;
  return VarnSettings::SharedDataInForce() ? VarnSettings::Instance().EnableLogs
                                           : Instance().PackagedLogs;
}

// Returns a pointer into the settings' own list, so it must not be kept across a change of
// ConsentLinks. A brand without an entry gives nullptr, which callers must check.
const BrandLinks* SylvexSettings::GetBrandLinks(Brands brand) {
  const auto& links = Instance().ConsentLinks;
  const auto index = static_cast<std::size_t>(brand);
  // The index is unsigned, so a negative brand value would become a huge number and fail this one
  // comparison too.
  return index < links.size() ? &links[index] : nullptr;
}

void SylvexSettings::OnInstanceCreated() {
  *this = Load(OwnerRuntime().resources());
}

BannerSizes SylvexSettings::GetBannerSize() {
  const BannerSizes size = Instance().BannerSize;
  // The stored number may be no member of the enum; SMART then takes its place, so the banner
  // loader can cast the result without checking it.
  return engine::EnumIsMember(size) ? size : BannerSizes::SMART;
}

void SylvexSettings::SetAdTimer(float timer, Platforms platform) {
  SylvexSettings& s = Instance();
  // The switch goes on whatever the arguments are; only the length depends on them. On Google, a
  // row of 45 for Apple turns the timer on but leaves TimerValue as it was.
  s.EnableTimer = true;
  // NaN fails both comparisons; a zero, negative or hours-long interval is no schedule.
  const bool usable = timer > 0 && timer <= kMaxAdTimerSeconds;
  // Rows of other platforms must not set the length, since TimerValue is one value and not one per
  // platform.
  if (platform == GetPlatform() && usable) s.TimerValue = timer;
}

namespace {

// Cuts whitespace from both ends and keeps what lies between: for "  ab " first is 2 and last is
// 3, so two characters are copied from index 2. Text of whitespace alone gives an empty string,
// which TakeIfSent treats as not sent.
std::string Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// A packaged key gives way only to a value the server actually sent.
void TakeIfSent(std::string& target, std::string_view received) {
  std::string value = Trimmed(received);
  if (!value.empty()) target = std::move(value);
}

// The field of the set that a key row's network names, or nullptr for a network not known.
std::string* KeyField(AdIds& ids, std::string_view network) {
  // In the order of the protocol's networks.
  const std::array<std::string*, protocol::kMediationNetworks.size()> fields{
      &ids.ISKey,       &ids.AdmobAppId, &ids.FBAppId, &ids.GAGameKey,
      &ids.GASecretKey, &ids.FPGameId,   &ids.FPAPIKey};
  // The position in kMediationNetworks picks the field, so the two lists must be kept in step: a
  // network moved in one alone would put its key in another network's field. The match is exact,
  // including case.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (protocol::kMediationNetworks[i] == network) return fields[i];
  return nullptr;
}

// The accepted sizes are 1 to 4, both included, so 0 and 5 are refused and the size in force
// stays.
bool BannerInRange(const BannerData& row) {
  return row.BannerSize >= 1 && row.BannerSize <= 4;
}
bool PositionInRange(const BannerData& row) {
  return row.BannerPosition == 1 || row.BannerPosition == 2;
}

}  // namespace

// Takes one server reply as a whole. The received sets are emptied first, so no row of an earlier
// reply survives in them, while values already moved into the settings stay until a new one
// replaces them.
void SylvexSettings::SetMediationDataFromServer(const std::vector<BannerData>& bannerRows,
                                                const std::vector<AdIdData>& keyRows) {
  SylvexSettings& s = Instance();
  s.banner_Google = {};
  s.banner_Apple = {};
  s.banner_Amazon = {};
  for (const BannerData& row : bannerRows) {
    const std::optional<Platforms> platform = protocol::ParseWord<Platforms>(row.Platform);
    BannerData* target = !platform                        ? nullptr
                         : *platform == Platforms::Google ? &s.banner_Google
                         : *platform == Platforms::Apple  ? &s.banner_Apple
                         : *platform == Platforms::Amazon ? &s.banner_Amazon
                                                          : nullptr;  // UDP: no banner row
    // A row whose platform is unknown or has no banner set is skipped before SetAdTimer, so it
    // cannot switch the interval on. If two rows name the same platform, the later one wins.
    if (!target) continue;
    *target = row;
    SetAdTimer(row.AdTimer, *platform);
  }
  s.Google_IDs = {};
  s.Amazon_IDs = {};
  s.Apple_IDs = {};
  for (const AdIdData& row : keyRows) {
    const std::optional<Platforms> platform = protocol::ParseWord<Platforms>(row.Platform);
    AdIds* set = !platform                        ? nullptr
                 : *platform == Platforms::Google ? &s.Google_IDs
                 : *platform == Platforms::Apple  ? &s.Apple_IDs
                                                  : &s.Amazon_IDs;  // Amazon and UDP
    // Amazon and UDP rows write to one set, so if both send a key for the same network, the later
    // row's key is kept.
    if (!set) continue;
    // A network that is not known yields no field, and its row is dropped without affecting the
    // others.
    if (std::string* field = KeyField(*set, row.Network)) *field = row.AdKey;
  }
  // Must come after both loops, because it reads the sets they fill.
  s.SetMediationIDs();
}

void SylvexSettings::SetMediationIDs() {
  // From here on the received keys replace those in use, each on its own: a reply with only
  // Google's key leaves the Amazon and Apple ones unchanged.
  TakeIfSent(MEDKEY_Google, Google_IDs.ISKey);
  TakeIfSent(MEDKEY_Amazon, Amazon_IDs.ISKey);
  TakeIfSent(MEDKEY_Apple, Apple_IDs.ISKey);
  TakeIfSent(AdmobIDs_Google.AppID, Google_IDs.AdmobAppId);
  TakeIfSent(AdmobIDs_Amazon.AppID, Amazon_IDs.AdmobAppId);
  TakeIfSent(AdmobIDs_Apple.AppID, Apple_IDs.AdmobAppId);
  for (const AdIds* set : {&Google_IDs, &Amazon_IDs, &Apple_IDs}) {
    // There is one Facebook ID for all platforms, and the sets are read in the order Google,
    // Amazon, Apple, so the last one sent wins: "A" from Google and "B" from Apple ends as "B".
    TakeIfSent(Facebook_AppID, set->FBAppId);
    // The game ID decides for the pair: a set that sends an API key without a game ID changes
    // neither, so its key is not joined to another set's game.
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
  if (analytics.Present()) {
    auto& platforms = analytics.Settings().Platforms;
    // Slot 0 takes the Google keys and slot 1 the Apple ones, so the order of the SDK's platform
    // list matters. Each slot is checked first, and a shorter list is neither extended nor written
    // past its end.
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
      std::string(OwnerRuntime().application().ProductName()), Facebook_AppID);
  // Runs after the rows are stored, as it picks the current platform's row from them.
  SetBannerValues();
}

// Copies the chosen row's size and position into the settings that RequestBanner reads, so they
// apply from the next load and do not alter a banner already loaded.
void SylvexSettings::SetBannerValues() {
  const Platforms platform = GetPlatform();
  const BannerData* row = platform == Platforms::Google   ? &banner_Google
                          : platform == Platforms::Amazon ? &banner_Amazon
                          : platform == Platforms::Apple  ? &banner_Apple
                                                          : nullptr;
  // Only a row the reply held for this store (an unsent one has no platform), and only values
  // the SDK knows.
  if (!row || row->Platform.empty()) return;
  // Size and position are judged separately: a row with size 3 and position 0 changes the size and
  // keeps the old position.
  if (BannerInRange(*row)) BannerSize = static_cast<BannerSizes>(row->BannerSize);
  if (PositionInRange(*row)) BannerPosition = row->BannerPosition;
}

}  // namespace TorvelInteractive::Sylvex
