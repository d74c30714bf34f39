// The analytics and advert logs on a disk that fills up: every lost line is said, once per file
// until a line gets through again, and no half line is left behind.
#include "kits/analytics/JsonLines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/FileSizeLimit.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempRuntime.h"
#include "kits/analytics/AnalyticsSink.h"
#include "kits/mediation/SimulatedMediationSdk.h"

namespace kits::analytics {
namespace {

namespace fs = std::filesystem;

class JsonLinesTest : public chainline_test::RuntimeTest {
 protected:
  // A file whose every write fails with ENOSPC, as on a full disk.
  fs::path FullFile(const std::string& name) {
    const fs::path link = folder() / name;
    fs::remove(link);
    fs::create_symlink("/dev/full", link);
    return link;
  }
  static int Warnings(const engine::LogCapture& log, const std::string& text) {
    int count = 0;
    for (const auto& [level, line] : log.Lines())
      count += level == engine::LogLevel::Warning && line.find(text) != std::string::npos;
    return count;
  }
  static std::string Full(const std::string& owner, const fs::path& file) {
    return owner + ": cannot append to " + file.string() + ": " + std::strerror(ENOSPC);
  }
};

TEST_F(JsonLinesTest, AFailedAppendWarnsOncePerFileUntilOneSucceeds) {
  JsonLinesFile first(FullFile("first.jsonl"), "First");
  JsonLinesFile second(FullFile("second.jsonl"), "Second");
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(first.Append("{}"));
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(second.Append("{}"));
  EXPECT_EQ(Warnings(log, Full("First", first.File())), 1);
  EXPECT_EQ(Warnings(log, Full("Second", second.File())), 1);
  EXPECT_EQ(log.Lines().size(), 2u);

  // Room again: the line is there, and the next failure is news.
  fs::remove(first.File());
  EXPECT_TRUE(first.Append(R"({"n":1})"));
  EXPECT_EQ(engine::files::ReadText(first.File()).value(), "{\"n\":1}\n");
  FullFile("first.jsonl");
  EXPECT_FALSE(first.Append("{}"));
  EXPECT_EQ(Warnings(log, Full("First", first.File())), 2);
}

TEST_F(JsonLinesTest, ATornLastLineIsClosedAndAFailedLineLeavesNoPart) {
  const fs::path file = folder() / "log.jsonl";
  ASSERT_TRUE(engine::files::WriteAtomically(file, "{\"a\":1}\n{\"b\""));  // a crash tore it
  JsonLinesFile lines(file, "Test");
  EXPECT_TRUE(lines.Append(R"({"c":3})"));
  const std::string kept = "{\"a\":1}\n{\"b\"\n{\"c\":3}\n";
  EXPECT_EQ(engine::files::ReadText(file).value(), kept);
  {
    // Room for a few bytes only: the line is cut off again rather than left torn.
    chainline_test::FileSizeLimit nearlyFull(kept.size() + 4);
    EXPECT_FALSE(lines.Append(R"({"d":"a line longer than the room left"})"));
  }
  EXPECT_EQ(engine::files::ReadText(file).value(), kept);
  EXPECT_TRUE(lines.Failing());
}

// Both of the game's logs say so, each once.
TEST_F(JsonLinesTest, AnalyticsAndAdvertLogsWarnOfTheirLostLines) {
  engine::LogCapture log;
  LocalAnalyticsSink sink(rt(), FullFile("analytics.jsonl"));
  AnalyticsEvent start;
  start.kind = "progression";
  start.status = "Start";
  for (int i = 0; i < 3; ++i) sink.Send(start);
  EXPECT_EQ(sink.Events().size(), 3u);  // kept in memory all the same
  EXPECT_EQ(Warnings(log, Full("GameAnalytics", sink.File())), 1);

  fs::create_directories(folder() / "data");
  const fs::path adverts = folder() / "data" / mediation::SimulatedMediationSdk::kLogFile;
  fs::create_symlink("/dev/full", adverts);
  auto& sdk = rt().services().Provide<mediation::MediationSdk>(
      std::make_unique<mediation::SimulatedMediationSdk>(
          mediation::TestNetworkSettings{.loadDelaySeconds = 0.05}));
  sdk.Init("test-google-1");
  for (int i = 0; i < 3; ++i) {
    sdk.LoadInterstitial();
    rt().RunFrames(5);
  }
  EXPECT_EQ(Warnings(log, Full("Test-ad network", adverts)), 1);
}

}  // namespace
}  // namespace kits::analytics
