/*
 * Checks where a log line goes: to the log file, to stderr and to listeners, each with its own
 * rules. The tests write through the static Log functions and compare the three outputs, reading
 * the file back, capturing stderr through GoogleTest and collecting lines with LogCapture. The
 * file, the echo switch and the echo level belong to the whole process, so the fixture resets them
 * after each test. Listeners are not reset there; a test that adds them by hand must remove them.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class LogTest : public chainline_test::TempFolderTest {
 protected:
  // An empty path closes the log file, which lies in this test's temporary folder. Echo and level
  // go back to on and Info, the state the other tests start from.
  void TearDown() override {
    EXPECT_TRUE(Log::SetFile({}));
    Log::SetEcho(true);
    Log::SetEchoLevel(LogLevel::Info);
  }
  // Opens the file afresh on each call, so it sees only what the log has already flushed. A file
  // that cannot be opened reads as empty.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(LogTest, FileGetsOneLinePerMessageAppendedAndStopsWhenClosed) {
  const fs::path file = folder() / "game.log";
  // A line from before the log is opened: it must still come first afterwards, which shows that
  // the file is appended to and not truncated.
  std::ofstream(file) << "[info] earlier run\n";

  ASSERT_TRUE(Log::SetFile(file));
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  Log::Write(LogLevel::Warning, "four");
  // Flushed per line: readable before the file is closed.
  EXPECT_EQ(Read(file),
            "[info] earlier run\n[info] one\n[warning] two\n[error] three\n[warning] four\n");

  ASSERT_TRUE(Log::SetFile({}));
  Log::Info("after close");
  EXPECT_EQ(Read(file).find("after close"), std::string::npos);
}

TEST_F(LogTest, FileThatCannotBeOpenedIsNamedAndThePreviousFileKept) {
  const fs::path good = folder() / "good.log";
  const fs::path bad = folder() / "missing" / "bad.log";
  ASSERT_TRUE(Log::SetFile(good));
  {
    // The parent folder is missing, so opening fails. The log must not create that folder, nor let
    // go of the good file before the new one is open.
    engine::Status opened = Log::SetFile(bad);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.message().find(bad.string()), std::string::npos) << opened.message();
  }
  Log::Info("still here");
  EXPECT_NE(Read(good).find("[info] still here\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(bad));
}

TEST_F(LogTest, EchoControlsStderr) {
  ::testing::internal::CaptureStderr();
  Log::Warning("echoed");
  // The switch hides even an error from stderr; the captured text must hold only the line written
  // before it.
  Log::SetEcho(false);
  Log::Error("silent");
  Log::SetEcho(true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] echoed\n");
}

// A quiet program echoes warnings and errors only; the file and the listeners still get the rest.
TEST_F(LogTest, EchoLevelHidesLowerLinesFromStderrOnly) {
  const fs::path file = folder() / "game.log";
  ASSERT_TRUE(Log::SetFile(file));
  LogCapture capture;
  // The level filters stderr alone. Of the four lines below, stderr gets two, while the file and
  // the capture get all four.
  Log::SetEchoLevel(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  Log::Info("chatty");
  Log::Warning("careful");
  Log::Error("broken");
  Log::Info("chatty");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] careful\n[error] broken\n");
  EXPECT_EQ(Read(file), "[info] chatty\n[warning] careful\n[error] broken\n[info] chatty\n");
  EXPECT_EQ(capture.Lines().size(), 4u);
}

TEST_F(LogTest, StderrCountsRepeatsWhileTheFileAndListenersGetEveryLine) {
  const fs::path file = folder() / "game.log";
  ASSERT_TRUE(Log::SetFile(file));
  LogCapture capture;
  ::testing::internal::CaptureStderr();
  Log::Info("start");
  // Three equal lines in a row give the line once on stderr and then a note of 2 more, written
  // ahead of the next different line and with the repeated line's own level. The later single "no
  // target" starts afresh and gets no note.
  for (int i = 0; i < 3; ++i) Log::Warning("no target");
  Log::Info("other");
  Log::Info("other");
  Log::Warning("no target");
  Log::Info("end");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[info] start\n[warning] no target\n[warning] (the line above repeated 2 more times)\n"
            "[info] other\n[info] (the line above repeated 1 more time)\n"
            "[warning] no target\n[info] end\n");
  // Every call counts here: 1 + 3 + 2 + 1 + 1 = 8.
  EXPECT_EQ(capture.Lines().size(), 8u);
  EXPECT_EQ(Read(file),
            "[info] start\n[warning] no target\n[warning] no target\n[warning] no target\n"
            "[info] other\n[info] other\n[warning] no target\n[info] end\n");
}
TEST_F(LogTest, CaptureRecordsLevelsWhileItLives) {
  Log::SetEcho(false);
  Log::Info("before");
  // Captures nest: both record while the inner one lives, and clearing the inner leaves the outer
  // alone. The outer ends with 3 lines, two from the block and one after it.
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("hello world");
    Log::Error("it broke");
    ASSERT_EQ(inner.Lines().size(), 2u);
    EXPECT_EQ(inner.Lines()[0], std::make_pair(LogLevel::Info, std::string("hello world")));
    EXPECT_TRUE(inner.Contains("lo wor"));
    EXPECT_TRUE(inner.Contains(LogLevel::Error, "broke"));
    EXPECT_FALSE(inner.Contains(LogLevel::Warning, "broke"));
    EXPECT_FALSE(inner.Contains("before"));
    inner.Clear();
    EXPECT_TRUE(inner.Lines().empty());
    EXPECT_FALSE(inner.Contains("hello"));
  }
  // The inner capture is gone; writing must not touch it, and the outer one keeps recording.
  Log::Warning("later");
  EXPECT_EQ(outer.Lines().size(), 3u);
  EXPECT_TRUE(outer.Contains(LogLevel::Warning, "later"));
}

TEST_F(LogTest, ListenersMayChangeTheListWhileALineIsWritten) {
  Log::SetEcho(false);
  std::vector<std::string> calls;
  int self = 0, victim = 0, added = 0;
  // The lambda captures self by reference, because the id is known only once AddListener has
  // returned. The log must keep the function alive until the call is over.
  self = Log::AddListener([&](LogLevel, std::string_view message) {
    calls.push_back("self:" + std::string(message));
    Log::RemoveListener(self);  // destroys the very function being run
  });
  // During "a" this removes victim before its turn and adds a listener that must wait for the next
  // line. During "b" it removes victim a second time, which must do no harm, and a non-zero added
  // stops a second listener from being added.
  const int remover = Log::AddListener([&](LogLevel, std::string_view message) {
    calls.push_back("remover:" + std::string(message));
    Log::RemoveListener(victim);
    if (added == 0)
      added = Log::AddListener(
          [&](LogLevel, std::string_view m) { calls.push_back("added:" + std::string(m)); });
  });
  victim = Log::AddListener([&](LogLevel, std::string_view) { calls.push_back("victim"); });

  Log::Info("a");
  Log::Info("b");
  Log::RemoveListener(remover);
  Log::RemoveListener(added);
  // No listener of this test is left, so "c" must add nothing to the calls.
  Log::Info("c");

  // Removed listeners are skipped even within the same line; an added one starts with the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"self:a", "remover:a", "remover:b", "added:b"}));
}

TEST_F(LogTest, ConcurrentWritersLoseNoLines) {
  Log::SetEcho(false);
  const fs::path file = folder() / "threads.log";
  ASSERT_TRUE(Log::SetFile(file));
  LogCapture capture;
  constexpr int kThreads = 4, kLines = 200;
  {
    // The vector's end joins the threads, as jthread does on destruction, so all 4 * 200 = 800
    // lines are written before anything is counted.
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([t] {
        for (int i = 0; i < kLines; ++i) Log::Info("thread " + std::to_string(t));
      });
  }
  EXPECT_EQ(capture.Lines().size(), static_cast<std::size_t>(kThreads * kLines));
  std::istringstream lines(Read(file));
  int count = 0;
  // The prefix check catches lines torn or mixed by two writers, the count catches lost ones.
  for (std::string line; std::getline(lines, line); ++count)
    ASSERT_EQ(line.rfind("[info] thread ", 0), 0u) << line;
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace engine
