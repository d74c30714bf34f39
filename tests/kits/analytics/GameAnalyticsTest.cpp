/*
 * Checks what game events turn into on their way from GameAnalytics and FacebookSdk to the
 * runtime's AnalyticsSink. A test either provides a CollectingSink, which keeps events in memory,
 * or leaves the default one, which appends JSON lines to a file in the data folder. A sink of the
 * test's own is provided before the first event is raised, because both callers send to whatever
 * sink the runtime holds. MakeRuntime plays the part of a new launch over the same folder.
 */
#include "kits/analytics/GameAnalytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/TempRuntime.h"
#include "kits/analytics/FacebookSdk.h"

namespace kits::analytics {
namespace {

class GameAnalyticsTest : public chainline_test::RuntimeTest {};

// Stands in for a real analytics backend.
class CollectingSink final : public AnalyticsSink {
 public:
  // Keeps a copy, since the event is passed by reference.
  void Send(const AnalyticsEvent& event) override { sent.push_back(event); }
  std::vector<AnalyticsEvent> sent;
};

TEST_F(GameAnalyticsTest, EventsGoToTheSinkTheRuntimeWasGiven) {
  auto& sink = rt().services().Provide<AnalyticsSink>(std::make_unique<CollectingSink>());
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Complete,
                                                {"World_01", "Stage_Level3"}, 40);
  GameAnalytics::Instance().NewAdEvent(AdAction::Clicked, AdType::OfferWall, "torveladnative",
                                       "Rush");
  // A progression event without any step is dropped before it reaches the sink, so two events are
  // expected, not three.
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Start, {});  // refused
  ASSERT_EQ(sink.sent.size(), 2u);
  EXPECT_EQ(sink.sent[0].status, "Complete");
  EXPECT_EQ(sink.sent[0].score, 40);
  EXPECT_EQ(sink.sent[1].adType, "OfferWall");
  // The provided sink replaces the default one; events do not go to both.
  EXPECT_FALSE(engine::files::Exists(folder() / "data" / "analytics.jsonl"));
}

// analytics.jsonl as parsed lines.
std::vector<nlohmann::ordered_json> Lines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  auto text = engine::files::ReadText(file);
  // A missing file reads as no lines, so the caller's size check fails instead of the reader.
  if (!text) return lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

TEST_F(GameAnalyticsTest, TheDefaultSinkAppendsEveryEventWithItsTimeAndTheLaunchsSession) {
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Fail, {"World_01"});
  rt().RunRealSeconds(2);
  GameAnalytics::Instance().NewAdEvent(AdAction::Show, AdType::Banner, "torveladicon", "Rush");
  // The reference cast throws if another kind of sink is in place, which ends the test at once.
  auto& local = dynamic_cast<LocalAnalyticsSink&>(AnalyticsSink::Instance());
  EXPECT_EQ(local.Events().size(), 2u);
  const std::filesystem::path file = folder() / "data" / "analytics.jsonl";
  EXPECT_EQ(local.File(), file);
  // Copied as a string because it is compared after the runtime has been replaced.
  const std::string firstSession = local.SessionId();
  EXPECT_EQ(firstSession.size(), 16u);

  MakeRuntime();  // the next launch appends under a session of its own
  GameAnalytics::Instance().NewProgressionEvent(ProgressionStatus::Start, {"World_01", "Stage_A"});
  const std::string secondSession =
      dynamic_cast<LocalAnalyticsSink&>(AnalyticsSink::Instance()).SessionId();
  EXPECT_NE(secondSession, firstSession);

  auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  // Compares the text of the whole line, and ordered_json keeps keys as they were read, so this
  // fixes the order of the fields as well as their values.
  EXPECT_EQ(lines[0].dump(),
            R"({"event":"progression","status":"Fail","progression":["World_01"],"time":0.0,)"
            R"("session":")" +
                firstSession + R"("})");
  EXPECT_EQ(lines[1]["event"], "ad");
  EXPECT_EQ(lines[1]["adType"], "Banner");
  EXPECT_EQ(lines[1]["network"], "torveladicon");
  EXPECT_EQ(lines[1]["placement"], "Rush");
  EXPECT_NEAR(lines[1]["time"].get<double>(), 2.0, 1e-6);
  EXPECT_EQ(lines[1]["session"], firstSession);
  EXPECT_EQ(lines[2]["session"], secondSession);
  // Event times count from the launch: the second session begins at 0 again although its line
  // follows one at 2 s.
  EXPECT_EQ(lines[2]["time"], 0.0);
}

TEST_F(GameAnalyticsTest, FacebookInitialisesWithCallbacksAndRecordsActivations) {
  auto& sink = rt().services().Provide<AnalyticsSink>(std::make_unique<CollectingSink>());
  auto& facebook = FacebookSdk::Instance();
  // Leaves no trace: the recorded list below starts with Initialize.
  facebook.ActivateApp();  // before initialisation: not reported
  std::vector<std::string> calls;
  // The first callback asks for the state itself, so "ready" also proves that initialisation was
  // complete before the callback ran.
  facebook.Init([&] { calls.push_back(facebook.IsInitialized() ? "ready" : "failed"); },
                [&](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
  facebook.ActivateApp();
  facebook.SetGameShown(false);
  facebook.SetGameShown(true);
  // The callback runs again, but no second Initialize event is recorded.
  facebook.Init([&] { calls.push_back("again"); });  // already initialised: only the callback
  EXPECT_EQ(calls, (std::vector<std::string>{"ready", "hidden", "shown", "again"}));
  std::vector<std::string> recorded;
  for (const auto& e : sink.sent) recorded.push_back(e.kind + " " + e.status);
  EXPECT_EQ(recorded, (std::vector<std::string>{"facebook Initialize", "facebook ActivateApp",
                                                "facebook GameHidden", "facebook GameShown"}));
}

TEST_F(GameAnalyticsTest, AFailedFacebookInitialisationReportsNoActivation) {
  auto& sink = rt().services().Provide<AnalyticsSink>(std::make_unique<CollectingSink>());
  auto& facebook = FacebookSdk::Instance();
  facebook.SetInitializationFails(true);
  bool called = false;
  // The callback runs after a failure as well, so callers must ask IsInitialized. The flag becomes
  // true only if it ran and found the SDK uninitialised.
  facebook.Init([&] { called = !facebook.IsInitialized(); });
  facebook.ActivateApp();
  EXPECT_TRUE(called);
  // The single event is the failure; the ActivateApp call after it adds nothing.
  ASSERT_EQ(sink.sent.size(), 1u);
  EXPECT_EQ(sink.sent[0].status, "InitializeFailed");
}

}  // namespace
}  // namespace kits::analytics
