// The GameAnalytics service's client: progression and advert events, kept in memory and appended
// as JSON lines to "analytics.jsonl" in the data folder (one file per install, like a send queue).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kits::analytics {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, Clicked };
enum class AdType { Video, Interstitial, OfferWall, Banner };

struct AnalyticsEvent {
  std::string kind;  // "progression" or "ad"
  std::string status;
  std::vector<std::string> progression;
  std::optional<int> score;
  std::string adType;
  std::string network;
  std::string placement;
};

class GameAnalytics {
 public:
  // The client of the live runtime; events go to its data folder.
  static GameAnalytics& Instance();

  void Initialize();
  bool IsInitialized() const { return initialized_; }
  // One to three progression texts; events sent before Initialize are still recorded.
  void NewProgressionEvent(ProgressionStatus status, std::vector<std::string> progression,
                           std::optional<int> score = std::nullopt);
  void NewAdEvent(AdAction action, AdType type, std::string network, std::string placement);

  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  std::filesystem::path File() const;

  static const char* Name(ProgressionStatus s);
  static const char* Name(AdAction a);
  static const char* Name(AdType t);

 private:
  void Record(AnalyticsEvent event);

  bool initialized_ = false;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace kits::analytics
