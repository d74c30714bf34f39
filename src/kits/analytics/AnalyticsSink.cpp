#include "kits/analytics/AnalyticsSink.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"

namespace kits::analytics {

std::unique_ptr<AnalyticsSink> AnalyticsSink::CreateDefault(engine::Runtime& runtime) {
  return std::make_unique<LocalAnalyticsSink>(runtime.application().PersistentDataPath() /
                                              "analytics.jsonl");
}

void LocalAnalyticsSink::Send(const AnalyticsEvent& event) {
  nlohmann::ordered_json line;
  line["event"] = event.kind;
  line["status"] = event.status;
  if (event.kind == "progression") {
    line["progression"] = event.progression;
    if (event.score) line["score"] = *event.score;
  } else {
    line["adType"] = event.adType;
    line["network"] = event.network;
    line["placement"] = event.placement;
  }
  // Appending a line is the queue's unit of work; a torn last line is skipped by readers.
  std::ofstream out(file_, std::ios::app);
  if (out) out << line.dump() << '\n';
  if (!out) engine::Log::Warning("GameAnalytics: cannot append to " + file_.string());
  events_.push_back(event);
}

}  // namespace kits::analytics
