// The analytics SDKs' own settings, where the mediation key sync writes the keys it received:
// GameAnalytics' packaged record "GameAnalytics/Settings" (its platform entries' keys) and the
// Facebook SDK's app labels and ids.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"
#include "engine/Instance.h"

namespace kits::analytics {

struct GameAnalyticsPlatformKeys {
  std::string Platform;
  std::string GameKey;
  std::string SecretKey;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("Platform", Platform);
    v.Field("GameKey", GameKey);
    v.Field("SecretKey", SecretKey);
  }
};

struct GameAnalyticsSettings {
  static constexpr std::string_view kRecordType = "GameAnalyticsSettings";
  static constexpr std::string_view kResourcePath = "GameAnalytics/Settings";
  std::vector<GameAnalyticsPlatformKeys> Platforms;
  void VisitFields(engine::FieldVisitor& v) { v.Field("Platforms", Platforms); }
};

// GameAnalytics' settings of this runtime, loaded on first use; Present() is false when the
// resource is not packaged (or is no such record).
class GameAnalyticsSdkSettings : public engine::SingleInstance<GameAnalyticsSdkSettings> {
 public:
  bool Present() const { return present_; }
  GameAnalyticsSettings& Settings() { return settings_; }

 private:
  friend class engine::SingleInstance<GameAnalyticsSdkSettings>;
  void OnInstanceCreated();
  bool present_ = false;
  GameAnalyticsSettings settings_;
};

// The Facebook SDK's settings of this runtime, empty until written.
struct FacebookSdkSettings : engine::SingleInstance<FacebookSdkSettings> {
  std::vector<std::string> AppLabels;
  std::vector<std::string> AppIds;
  // Writes the first label and id, making the first entry if there is none.
  void SetFirstApp(std::string label, std::string id);
};

}  // namespace kits::analytics
