/*
 * Stamps each event with the real time, appends it to a file as one JSON line and keeps a copy in
 * memory. The session id is made once in the constructor, so all lines from one sink share it.
 */
#include "kits/analytics/AnalyticsSink.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/Runtime.h"

namespace kits::analytics {

namespace {

// From the system's entropy, not the game's seeded generator: a seed replays the game, never a
// session id.
std::string NewSessionId() {
  std::random_device entropy;
  // The first draw fills the upper 32 bits and the second the lower; the cast must come before the
  // shift, which would otherwise overrun a 32-bit value.
  const std::uint64_t id = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
  // Sixteen zero-padded hex digits plus the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
  return text;
}

}  // namespace

std::unique_ptr<AnalyticsSink> AnalyticsSink::CreateDefault(engine::Runtime& runtime) {
  return std::make_unique<LocalAnalyticsSink>(
      runtime, runtime.application().PersistentDataPath() / "analytics.jsonl");
}

LocalAnalyticsSink::LocalAnalyticsSink(engine::Runtime& runtime, std::filesystem::path file)
    : runtime_(runtime), file_(std::move(file), "GameAnalytics"), session_(NewSessionId()) {}

void LocalAnalyticsSink::Send(const AnalyticsEvent& event) {
  // Works on a copy, so a time set by the caller is overwritten without touching its event.
  AnalyticsEvent stamped = event;
  stamped.time = runtime_.time().RealTime();
  nlohmann::ordered_json line;
  line["event"] = stamped.kind;
  line["status"] = stamped.status;
  if (stamped.kind == "progression") {
    line["progression"] = stamped.progression;
    if (stamped.score) line["score"] = *stamped.score;
  } else if (stamped.kind == "ad") {
    line["adType"] = stamped.adType;
    line["network"] = stamped.network;
    line["placement"] = stamped.placement;
  }
  line["time"] = stamped.time;
  line["session"] = session_;
  file_.Append(line.dump());
  // Moved from last, once the line has been built.
  events_.push_back(std::move(stamped));
}

}  // namespace kits::analytics
