/*
 * Builds an AnalyticsEvent from typed arguments, with enum values turned into their text, and
 * passes it through Record to the analytics sink. Progression events are checked first and may be
 * refused; advert events go through unchecked. The initialised flag is only stored and reported,
 * so it holds nothing back.
 */
#include "kits/analytics/GameAnalytics.h"

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace kits::analytics {

void GameAnalytics::Initialize() {
  initialized_ = true;
}

const char* GameAnalytics::Name(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "";
}

const char* GameAnalytics::Name(AdAction a) {
  return a == AdAction::Show ? "Show" : "Clicked";
}

const char* GameAnalytics::Name(AdType t) {
  switch (t) {
    case AdType::Video:
      return "Video";
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::OfferWall:
      return "OfferWall";
    case AdType::Banner:
      return "Banner";
  }
  return "";
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status,
                                        std::vector<std::string> progression,
                                        std::optional<int> score) {
  // Tested before anything is built, so an empty list or one of four texts leaves a warning and no
  // event.
  if (progression.empty() || progression.size() > 3) {
    engine::Log::Warning("GameAnalytics: a progression event needs one to three texts");
    return;
  }
  AnalyticsEvent e;
  e.kind = "progression";
  e.status = Name(status);
  e.progression = std::move(progression);
  e.score = score;
  Record(std::move(e));
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string network,
                               std::string placement) {
  AnalyticsEvent e;
  e.kind = "ad";
  e.status = Name(action);
  e.adType = Name(type);
  e.network = std::move(network);
  e.placement = std::move(placement);
  Record(std::move(e));
}

// The sink is looked up for each event, not kept here.
void GameAnalytics::Record(AnalyticsEvent event) {
  AnalyticsSink::Instance().Send(event);
}

}  // namespace kits::analytics
