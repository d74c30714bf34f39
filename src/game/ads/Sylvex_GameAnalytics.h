// Level progress and house-advert activity for GameAnalytics, reached through the mediation
// wrapper once its analytics start has run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "game/enums/Enums.h"
#include "kits/analytics/GameAnalytics.h"

namespace TorvelInteractive::Sylvex {

class Sylvex_GameAnalytics final : public engine::Component {
 public:
  static constexpr std::string_view kSdkTemplate = "GameAnalytics/GameAnalytics";

  void InitializeAnalytics();

  void SceneLoadEvent(const std::string& levelName);
  void SceneLoadEvent(const std::string& levelName, int levelIndex);
  void LevelStartEvent(const std::string& level);
  void LevelWinEvent(const std::string& level);
  void LevelFailedEvent(const std::string& level);
  void CrossPromoAdDisplayed(Shared::AdTypes type, const std::string& applicationName);
  void CrossPromoAdClicked(Shared::AdTypes type, const std::string& applicationName);

  // The advert type a house-advert type is reported as; none for REWARDED and unknown values.
  static std::optional<kits::analytics::AdType> AdTypeFor(Shared::AdTypes type);
  // "torvelad" and the lower-cased member name.
  static std::string NetworkName(Shared::AdTypes type);

 private:
  void CrossPromoEvent(kits::analytics::AdAction action, std::string_view verb,
                       Shared::AdTypes type, const std::string& applicationName);
};

}  // namespace TorvelInteractive::Sylvex
