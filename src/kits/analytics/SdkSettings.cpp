/*
 * Loads GameAnalytics' packaged settings when their instance is created, and fills in the Facebook
 * SDK's first app entry.
 */
#include "kits/analytics/SdkSettings.h"

#include "engine/Runtime.h"

namespace kits::analytics {

void GameAnalyticsSdkSettings::OnInstanceCreated() {
  auto loaded = OwnerRuntime().resources().LoadRecord<GameAnalyticsSettings>(
      GameAnalyticsSettings::kResourcePath);
  present_ = loaded.ok();
  if (present_) settings_ = std::move(*loaded);
}

void FacebookSdkSettings::SetFirstApp(std::string label, std::string id) {
  // Each list is checked by itself, and entries after the first are kept.
  if (AppLabels.empty()) AppLabels.emplace_back();
  if (AppIds.empty()) AppIds.emplace_back();
  AppLabels[0] = std::move(label);
  AppIds[0] = std::move(id);
}

}  // namespace kits::analytics
