/*
 * Turns level progress and house-advert activity into GameAnalytics events and logs each through
 * SharedUtils. The scene and level methods build a list of progression texts and hand it to one
 * helper. The two cross-promo methods meet in CrossPromoEvent, which translates the advert type
 * before it sends anything. InitializeAnalytics comes first, as it starts the SDK that receives
 * the events.
 */
#include "game/ads/Sylvex_GameAnalytics.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"

namespace TorvelInteractive::Sylvex {

using kits::analytics::AdAction;
using kits::analytics::AdType;
using kits::analytics::GameAnalytics;
using kits::analytics::ProgressionStatus;
using Shared::AdTypes;
using Shared::SharedUtils;

namespace {
constexpr std::string_view kScenePrefix = "GameAnalytics: Scene Started -> Scene Name : ";

void Progression(ProgressionStatus status, std::vector<std::string> texts) {
  GameAnalytics::Instance().NewProgressionEvent(status, std::move(texts));
}
}  // namespace

// The SDK's own object is optional here: without its template the SDK still starts.
void Sylvex_GameAnalytics::InitializeAnalytics() {
  SharedUtils::ShowMessage_Sylvex("Setting up GameAnalytics !");
  // Both tests are needed: File may yield no path at all, and a path it does yield may still name
  // no existing file.
  auto file = runtime().resources().File(kSdkTemplate, ".json");
  if (file && engine::files::Exists(*file))
    (void)runtime().objects().Instantiate(kSdkTemplate, &gameObject());
  GameAnalytics::Instance().Initialize();
}

void Sylvex_GameAnalytics::SceneLoadEvent(const std::string& levelName) {
  Progression(ProgressionStatus::Start, {levelName});
  SharedUtils::ShowMessage_Sylvex(std::string(kScenePrefix) + levelName);
}

void Sylvex_GameAnalytics::SceneLoadEvent(const std::string& levelName, int levelIndex) {
  const std::string level = std::to_string(levelIndex);
  // The index travels as a second progression text, so level 3 of "Desert" is sent as {"Desert",
  // "3"} and not joined into one name.
  Progression(ProgressionStatus::Start, {levelName, level});
  SharedUtils::ShowMessage_Sylvex(std::string(kScenePrefix) + levelName + " | Level : " + level);
}

void Sylvex_GameAnalytics::LevelStartEvent(const std::string& level) {
  Progression(ProgressionStatus::Start, {level});
  SharedUtils::ShowMessage_Sylvex("GameAnalytics: Level Start -> Level : " + level);
}

void Sylvex_GameAnalytics::LevelWinEvent(const std::string& level) {
  Progression(ProgressionStatus::Complete, {level});
  SharedUtils::ShowMessage_Sylvex("GameAnalytics: Level Win -> Level : " + level);
}

void Sylvex_GameAnalytics::LevelFailedEvent(const std::string& level) {
  Progression(ProgressionStatus::Fail, {level});
  SharedUtils::ShowMessage_Sylvex("GameAnalytics: Level Fail -> Level : " + level);
}

std::optional<AdType> Sylvex_GameAnalytics::AdTypeFor(AdTypes type) {
  // Without a default case, REWARDED breaks out and a value outside the enum matches no label;
  // both end at the nullopt below.
  switch (type) {
    case AdTypes::ICON:
    case AdTypes::BANNER:
      return AdType::Banner;
    case AdTypes::INTERSTITIAL:
    case AdTypes::INTERSTITIALVIDEO:
      return AdType::Interstitial;
    case AdTypes::NATIVE:
    case AdTypes::NATIVEVIDEO:
      return AdType::OfferWall;
    case AdTypes::VIDEO:
      return AdType::Video;
    case AdTypes::REWARDED:
      break;
  }
  return std::nullopt;
}

std::string Sylvex_GameAnalytics::NetworkName(AdTypes type) {
  std::string name(engine::EnumToString(type));
  // std::tolower is undefined for negative values, so each character is taken as unsigned char
  // first. INTERSTITIALVIDEO ends up as "torveladinterstitialvideo".
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "torvelad" + name;
}

void Sylvex_GameAnalytics::CrossPromoAdDisplayed(AdTypes type, const std::string& applicationName) {
  CrossPromoEvent(AdAction::Show, "Displayed", type, applicationName);
}

void Sylvex_GameAnalytics::CrossPromoAdClicked(AdTypes type, const std::string& applicationName) {
  CrossPromoEvent(AdAction::Clicked, "Clicked", type, applicationName);
}

void Sylvex_GameAnalytics::CrossPromoEvent(AdAction action, std::string_view verb, AdTypes type,
                                           const std::string& applicationName) {
  // A type without a counterpart sends no event but still reaches the log call, so a REWARDED
  // click can show up only in the log.
  if (auto adType = AdTypeFor(type))
    GameAnalytics::Instance().NewAdEvent(action, *adType, NetworkName(type), applicationName);
  SharedUtils::ShowMessage_Sylvex(
      "GameAnalytics: TorvelAds [" + std::string(engine::EnumToString(type)) +
      "] : " + std::string(verb) + " -> Application Name : " + applicationName +
      " Platform: " + std::string(engine::EnumToString(SharedUtils::Values().Platform())));
}

}  // namespace TorvelInteractive::Sylvex
