// The GameAnalytics service's client: builds progression and advert events and hands them to the
// analytics sink (a service; by default kept in memory and in "analytics.jsonl").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Instance.h"
#include "kits/analytics/AnalyticsSink.h"

namespace kits::analytics {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, Clicked };
enum class AdType { Video, Interstitial, OfferWall, Banner };

// The client of the live runtime is GameAnalytics::Instance(); events go to its analytics sink.
class GameAnalytics : public engine::SingleInstance<GameAnalytics> {
 public:
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  // One to three progression texts; events sent before Initialize are still recorded.
  void NewProgressionEvent(ProgressionStatus status, std::vector<std::string> progression,
                           std::optional<int> score = std::nullopt);
  void NewAdEvent(AdAction action, AdType type, std::string network, std::string placement);

  static const char* Name(ProgressionStatus s);
  static const char* Name(AdAction a);
  static const char* Name(AdType t);

 private:
  void Record(AnalyticsEvent event);

  bool initialized_ = false;
};

}  // namespace kits::analytics
