#include "kits/analytics/GameAnalytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Files.h"
#include "engine/TempRuntime.h"

namespace kits::analytics {
namespace {

class GameAnalyticsTest : public chainline_test::RuntimeTest {};

// Stands in for a real analytics backend.
class CollectingSink final : public AnalyticsSink {
 public:
  void Send(const AnalyticsEvent& event) override { sent.push_back(event); }
  std::vector<AnalyticsEvent> sent;
};

TEST_F(GameAnalyticsTest, EventsGoToTheSinkTheRuntimeWasGiven) {
  auto& sink = rt().services().Provide<AnalyticsSink>(std::make_unique<CollectingSink>());
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Complete,
                                                {"World_01", "Stage_Level3"}, 40);
  GameAnalytics::Instance().NewAdEvent(AdAction::Clicked, AdType::OfferWall, "torveladnative",
                                       "Rush");
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Start, {});  // refused
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(sink.sent[0].status, "Complete");
  EXPECT_EQ(sink.sent[0].score, 40);
  EXPECT_EQ(sink.sent[1].adType, "OfferWall");
  EXPECT_FALSE(engine::files::Exists(folder() / "data" / "analytics.jsonl"));
}

TEST_F(GameAnalyticsTest, TheDefaultSinkKeepsEventsAndAppendsThemToTheDataFolder) {
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Fail, {"World_01"});
  GameAnalytics::Instance().NewAdEvent(AdAction::Show, AdType::Banner, "torveladicon", "Rush");
  auto& local = dynamic_cast<LocalAnalyticsSink&>(AnalyticsSink::Instance());
  EXPECT_EQ(local.Events().size(), 2u);
  EXPECT_EQ(local.File(), folder() / "data" / "analytics.jsonl");
  auto text = engine::files::ReadText(local.File());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"event\":\"progression\",\"status\":\"Fail\",\"progression\":[\"World_01\"]}\n"
            "{\"event\":\"ad\",\"status\":\"Show\",\"adType\":\"Banner\","
            "\"network\":\"torveladicon\",\"placement\":\"Rush\"}\n");
}

}  // namespace
}  // namespace kits::analytics
