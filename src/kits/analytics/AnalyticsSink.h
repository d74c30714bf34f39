// Where analytics events go. The default keeps them on this device: in memory, and appended as
// JSON lines to "analytics.jsonl" in the data folder (one file per install, like a send queue),
// each with the real time since launch and the launch's session id.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "kits/analytics/JsonLines.h"

namespace kits::analytics {

struct AnalyticsEvent {
  std::string kind;  // "progression", "ad" or "facebook"
  std::string status;
  std::vector<std::string> progression;
  std::optional<int> score;
  std::string adType;
  std::string network;
  std::string placement;
  double time = 0;  // real seconds since launch, stamped by the local sink
};

class AnalyticsSink : public engine::Service<AnalyticsSink> {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;

  static std::unique_ptr<AnalyticsSink> CreateDefault(engine::Runtime& runtime);
};

class LocalAnalyticsSink final : public AnalyticsSink {
 public:
  LocalAnalyticsSink(engine::Runtime& runtime, std::filesystem::path file);
  void Send(const AnalyticsEvent& event) override;

  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  const std::filesystem::path& File() const { return file_.File(); }
  // Sixteen hex digits, new for every launch (every sink made).
  const std::string& SessionId() const { return session_; }

 private:
  engine::Runtime& runtime_;
  JsonLinesFile file_;
  std::string session_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace kits::analytics
