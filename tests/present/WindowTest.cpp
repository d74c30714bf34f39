// The game in a real SDL window on a virtual X server, with the mouse and the keys of a person:
// quick clicks, Escape, elements found by position from the UI dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "present/WindowHarness.h"

namespace chainline_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous: the sanitizer build draws with Mesa's software GL.
constexpr auto kShowsWithin = 60s;

nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

class WindowTest : public TempFolderTest {
 protected:
  void SetUp() override {
    if (auto why = game_.StartDisplay(folder())) GTEST_SKIP() << *why;
    ASSERT_TRUE(game_.Xdotool("version")) << "xdotool is missing: scripts/setup installs it";
  }
  void TearDown() override {
    if (HasFailure()) {
      if (auto last = game_.Dump().Last()) {
        std::string shown;
        for (const auto& e : last->elements) shown += "  " + e.kind + " " + e.path + "\n";
        ADD_FAILURE() << "last UI dump line at t=" << last->t << ":\n" << shown;
      }
      ADD_FAILURE() << "game stderr:\n" << game_.Stderr();
    }
  }

  void Start(std::vector<std::string> extra = {}) {
    ASSERT_TRUE(game_.StartGame({folder(), std::move(extra)})) << "cannot start chainline";
  }

  // A first launch asks two questions (consent, notifications): both are answered with clicks
  // quicker than a frame, whichever shows on top first.
  void AnswerFirstLaunchQuestions() {
    int answered = 0;
    while (answered < 2) {
      auto line = game_.Dump().WaitFor(
          [](const DumpLine& l) { return l.Find("/AcceptButton") || l.Find("Panel/Allow"); },
          kShowsWithin);
      ASSERT_TRUE(line) << "no first-launch question showed";
      // The one drawn last is on top.
      const DumpedElement* top = nullptr;
      for (const auto& e : line->elements)
        if (e.path.ends_with("/AcceptButton") || e.path.ends_with("Panel/Allow")) top = &e;
      const std::string path = top->path;
      ASSERT_TRUE(game_.ClickWhenReachable(path, kShowsWithin)) << path << " never reachable";
      ASSERT_TRUE(game_.Dump().WaitFor([&](const DumpLine& l) { return !l.Find(path); }, 20s))
          << "a click inside one frame did not answer " << path;
      ++answered;
    }
  }

  WindowedGame game_;
};

TEST_F(WindowTest, ClicksQuickerThanAFrameAnswerTheFirstLaunchQuestions) {
  Start();
  AnswerFirstLaunchQuestions();
  auto prefs = ReadJson(game_.DataFolder() / "prefs.json");
  EXPECT_EQ(prefs.value("ConsentGiven", 0), 1) << prefs.dump();
  auto notifications = ReadJson(game_.DataFolder() / "Notifications.json");
  EXPECT_EQ(notifications.value("permission", ""), "Authorized") << notifications.dump();
  // The window opened at the default size and the game drew into all of it.
  auto last = game_.Dump().Last();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->screenWidth, 1280);
  EXPECT_EQ(last->screenHeight, 720);
  EXPECT_EQ(game_.Process().Stop(), 0) << "closing the window ends the game cleanly";
}

TEST_F(WindowTest, EscapeAsksToQuitAndEscapeAgainStays) {
  Start({"--window-size", "800x600"});
  AnswerFirstLaunchQuestions();
  auto quitShown = [](const DumpLine& l) { return l.Find("/ExitScreen") != nullptr; };
  ASSERT_TRUE(
      game_.Dump().WaitFor([](const DumpLine& l) { return l.Find("/PlayButton"); }, kShowsWithin));
  ASSERT_FALSE(quitShown(*game_.Dump().Last()));
  ASSERT_TRUE(game_.Key("Escape"));
  auto asked = game_.Dump().WaitFor(quitShown, 20s);
  ASSERT_TRUE(asked) << "Escape on the main menu did not ask to quit";
  EXPECT_EQ(asked->screenWidth, 800);
  EXPECT_EQ(asked->screenHeight, 600);
  ASSERT_TRUE(game_.Key("Escape"));
  EXPECT_TRUE(game_.Dump().WaitFor([&](const DumpLine& l) { return !quitShown(l); }, 20s))
      << "Escape did not close the quit question";
  EXPECT_TRUE(game_.Process().Running()) << "the game quit instead";
}

// Going to the background (the window unmapped, as minimising does, and the focus gone) pauses
// the game for the platform's services, and coming back resumes it; the test-ad network logs both.
TEST_F(WindowTest, LosingTheWindowPausesTheGameAndComingBackResumesIt) {
  const fs::path log = folder() / "game.log";
  Start({"--log-file", log.string()});
  AnswerFirstLaunchQuestions();
  auto logged = [&](const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kShowsWithin;
    while (std::chrono::steady_clock::now() < end) {
      std::ifstream in(log);
      std::stringstream all;
      all << in.rdbuf();
      if (all.str().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  ASSERT_TRUE(logged("Test-ad network: initialised")) << "the advert network never started";
  ASSERT_TRUE(game_.HideWindow());
  EXPECT_TRUE(logged("Test-ad network: paused"));
  ASSERT_TRUE(game_.ShowWindow());
  EXPECT_TRUE(logged("Test-ad network: resumed"));

  // Away and back inside one frame still counts: paused once more, then resumed.
  auto count = [&](const std::string& text) {
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    int n = 0;
    for (auto at = all.str().find(text); at != std::string::npos; at = all.str().find(text, at + 1))
      ++n;
    return n;
  };
  ASSERT_TRUE(game_.HideAndShowWindow());
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (count("Test-ad network: resumed") < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(count("Test-ad network: paused"), 2);
  EXPECT_EQ(count("Test-ad network: resumed"), 2);
}

// The first race is the tutorial: a finger held on the road rides the rider to the first hurdle,
// where the brake hint shows.
TEST_F(WindowTest, HoldingThePointerRidesToTheFirstHurdle) {
  Start();
  AnswerFirstLaunchQuestions();
  ASSERT_TRUE(game_.ClickWhenReachable("/PlayButton", kShowsWithin));
  auto racing = game_.Dump().WaitFor(
      [](const DumpLine& l) { return l.Find("/HoldHint") && !l.Find("/PlayButton"); },
      kShowsWithin);
  ASSERT_TRUE(racing) << "the tutorial race did not start";
  // On the road, below the middle of the window: no button there.
  const double x = racing->screenWidth / 2.0, y = racing->screenHeight * 0.7;
  for (const auto& e : racing->elements)
    ASSERT_FALSE(e.Contains(x, y) && (e.kind == "button" || e.kind == "slider")) << e.path;
  ASSERT_TRUE(game_.Press(x, y));
  auto hint = game_.Dump().WaitFor(
      [](const DumpLine& l) { return l.Find("/BrakeHint/Text") != nullptr; }, kShowsWithin);
  ASSERT_TRUE(game_.Release());
  EXPECT_TRUE(hint) << "holding did not ride to the first hurdle";
}

// The brake hint's "GOT IT", clicked where the window shows it, takes the hint and itself away for
// the rest of the race.
TEST_F(WindowTest, GotItTakesTheTutorialHintAway) {
  Start();
  AnswerFirstLaunchQuestions();
  ASSERT_TRUE(game_.ClickWhenReachable("/PlayButton", kShowsWithin));
  auto racing = game_.Dump().WaitFor(
      [](const DumpLine& l) { return l.Find("/HoldHint") && !l.Find("/PlayButton"); },
      kShowsWithin);
  ASSERT_TRUE(racing) << "the tutorial race did not start";
  ASSERT_TRUE(game_.Press(racing->screenWidth / 2.0, racing->screenHeight * 0.7));
  auto hint = game_.Dump().WaitFor(
      [](const DumpLine& l) { return l.Find("/BrakeHint/ContinueButton") != nullptr; },
      kShowsWithin);
  ASSERT_TRUE(game_.Release());
  ASSERT_TRUE(hint) << "holding did not ride to the first hurdle";
  EXPECT_FALSE(hint->Find("/HoldHint")) << "two hints at once";
  ASSERT_TRUE(game_.ClickWhenReachable("/BrakeHint/ContinueButton", kShowsWithin));
  auto gone = [](const DumpLine& l) {
    return !l.Find("/BrakeHint/Text") && !l.Find("/ContinueButton") && !l.Find("/HoldHint");
  };
  ASSERT_TRUE(game_.Dump().WaitFor(gone, 20s)) << "GOT IT left the hint up";
  EXPECT_FALSE(game_.Dump().WaitFor([&](const DumpLine& l) { return !gone(l); }, 3s))
      << "the hint came back";
}

// A race whose window goes to the background waits under the pause panel, and is still paused
// when the window comes back, until the player resumes it.
TEST_F(WindowTest, ARaceLeftForTheBackgroundWaitsUnderThePausePanel) {
  Start();
  AnswerFirstLaunchQuestions();
  ASSERT_TRUE(game_.ClickWhenReachable("/PlayButton", kShowsWithin));
  ASSERT_TRUE(game_.Dump().WaitFor(
      [](const DumpLine& l) { return l.Find("/StartCounter/CounterText") != nullptr; },
      kShowsWithin))
      << "the race did not open";
  ASSERT_TRUE(game_.HideWindow());
  auto paused = [](const DumpLine& l) { return l.Find("/PauseDialogue/ResumeButton") != nullptr; };
  ASSERT_TRUE(game_.Dump().WaitFor(paused, kShowsWithin)) << "the race did not pause";
  ASSERT_TRUE(game_.ShowWindow());
  EXPECT_FALSE(game_.Dump().WaitFor([&](const DumpLine& l) { return !paused(l); }, 3s))
      << "the race went on by itself";
  ASSERT_TRUE(game_.ClickWhenReachable("/PauseDialogue/ResumeButton", kShowsWithin));
  EXPECT_TRUE(game_.Dump().WaitFor([&](const DumpLine& l) { return !paused(l); }, 20s));
}

}  // namespace
}  // namespace chainline_test
