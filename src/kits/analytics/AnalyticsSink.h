// Where analytics events go. The default keeps them on this device: in memory, and appended as
// JSON lines to "analytics.jsonl" in the data folder (one file per install, like a send queue).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace kits::analytics {

struct AnalyticsEvent {
  std::string kind;  // "progression" or "ad"
  std::string status;
  std::vector<std::string> progression;
  std::optional<int> score;
  std::string adType;
  std::string network;
  std::string placement;
};

class AnalyticsSink : public engine::Service<AnalyticsSink> {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void Send(const AnalyticsEvent& event) = 0;

  static std::unique_ptr<AnalyticsSink> CreateDefault(engine::Runtime& runtime);
};

class LocalAnalyticsSink final : public AnalyticsSink {
 public:
  explicit LocalAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}
  void Send(const AnalyticsEvent& event) override;

  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace kits::analytics
