// The game in a real SDL window on a virtual X server, with the mouse and the keys of a person:
// quick clicks, Escape, elements found by position from the UI dump, menus driven by the keyboard
// alone, and the window as the player left it at the next launch.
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
      const std::string path = TopFirstLaunchAnswer();
      ASSERT_FALSE(path.empty()) << "no first-launch question showed";
      ASSERT_TRUE(game_.ClickWhenReachable(path, kShowsWithin)) << path << " never reachable";
      ASSERT_TRUE(game_.Dump().WaitFor([&](const DumpLine& l) { return !l.Find(path); }, 20s))
          << "a click inside one frame did not answer " << path;
      ++answered;
    }
  }

  // The accepting answer of the first-launch question on top (the one drawn last), once one
  // shows; "" when none does.
  std::string TopFirstLaunchAnswer() {
    auto line = game_.Dump().WaitFor(
        [](const DumpLine& l) { return l.Find("/AcceptButton") || l.Find("Panel/Allow"); },
        kShowsWithin);
    std::string top;
    if (line)
      for (const auto& e : line->elements)
        if (e.path.ends_with("/AcceptButton") || e.path.ends_with("Panel/Allow")) top = e.path;
    return top;
  }
  // Presses Tab until the focus shows on the element whose path ends with `suffix`.
  bool TabTo(const std::string& suffix) {
    for (int i = 0; i < 24; ++i) {
      auto line = game_.Dump().WaitFor([](const DumpLine& l) { return l.Focused(); }, 2s);
      if (line && line->Focused()->path.ends_with(suffix)) return true;
      if (!game_.Key("Tab")) return false;
    }
    return false;
  }
  // Waits until the focus shows on the element whose path ends with `suffix`.
  bool FocusShowsOn(const std::string& suffix) {
    return game_.Dump()
        .WaitFor(
            [&](const DumpLine& l) { return l.Focused() && l.Focused()->path.ends_with(suffix); },
            20s)
        .has_value();
  }
  // The first launch's questions answered with the keyboard alone, whichever shows on top.
  void AnswerFirstLaunchQuestionsByKeyboard() {
    for (int answered = 0; answered < 2; ++answered) {
      const std::string path = TopFirstLaunchAnswer();
      ASSERT_FALSE(path.empty()) << "no first-launch question showed";
      if (path.ends_with("/AcceptButton")) {
        // The focus starts on the answer that consents to nothing: shown by the run's first key,
        // or at once when the keyboard answered the question before.
        if (answered == 0) {
          ASSERT_TRUE(game_.Key("Tab"));
        }
        EXPECT_TRUE(FocusShowsOn("/CloseButton"));
      }
      ASSERT_TRUE(TabTo(path)) << "Tab never reached " << path;
      ASSERT_TRUE(game_.Key("Return"));
      ASSERT_TRUE(game_.Dump().WaitFor([&](const DumpLine& l) { return !l.Find(path); }, 20s))
          << "Enter did not answer " << path;
    }
  }
  double MusicVolume() {
    return ReadJson(game_.DataFolder() / "SavedGame.json").value("MusicVolume", -1.0);
  }

  WindowedGame game_;
};

// A player without a mouse: the consent and notification questions answered by Tab and Enter,
// the settings opened from the menu, the music slider moved with the arrows and saved, the quit
// question answered with its safe choice.
TEST_F(WindowTest, TheKeyboardAloneAnswersTheQuestionsAndDrivesTheMenu) {
  Start();
  AnswerFirstLaunchQuestionsByKeyboard();
  auto prefs = ReadJson(game_.DataFolder() / "prefs.json");
  EXPECT_EQ(prefs.value("ConsentGiven", 0), 1) << prefs.dump();
  auto notifications = ReadJson(game_.DataFolder() / "Notifications.json");
  EXPECT_EQ(notifications.value("permission", ""), "Authorized") << notifications.dump();

  ASSERT_TRUE(FocusShowsOn("/MainMenu/PlayButton")) << "the menu's focus starts on PLAY";
  ASSERT_TRUE(game_.Key("Down"));
  EXPECT_TRUE(FocusShowsOn("/MainMenu/RidersButton")) << "the arrow goes to the nearest below";
  ASSERT_TRUE(TabTo("/MainMenu/SettingsButton"));
  ASSERT_TRUE(game_.Key("Return"));
  ASSERT_TRUE(FocusShowsOn("/SettingsScreen/Window/MusicSlider"));
  const double before = MusicVolume();
  EXPECT_DOUBLE_EQ(before, 1);
  ASSERT_TRUE(game_.Key("Left Left Left"));
  ASSERT_TRUE(TabTo("/SettingsScreen/Window/SaveButton"));
  ASSERT_TRUE(game_.Key("space"));
  ASSERT_TRUE(
      game_.Dump().WaitFor([](const DumpLine& l) { return !l.Find("/SettingsScreen"); }, 20s));
  EXPECT_NEAR(MusicVolume(), 0.7, 1e-4) << "three steps left of full, saved";
  EXPECT_TRUE(FocusShowsOn("/MainMenu/SettingsButton")) << "back where the settings were opened";

  ASSERT_TRUE(game_.Key("Escape"));
  ASSERT_TRUE(FocusShowsOn("/ExitScreen/Window/NoButton")) << "the quit question starts safe";
  ASSERT_TRUE(game_.Key("Return"));
  EXPECT_TRUE(game_.Dump().WaitFor([](const DumpLine& l) { return !l.Find("/ExitScreen"); }, 20s));
  EXPECT_TRUE(game_.Process().Running()) << "STAY kept the game";
}

// The window opens as the player left it: the size it was given, then fullscreen after F11; a
// size on the command line wins for that launch without changing what is kept.
TEST_F(WindowTest, TheWindowComesBackAsThePlayerLeftIt) {
  auto firstLine = [&] {
    return game_.Dump().WaitFor([](const DumpLine&) { return true; }, kShowsWithin);
  };
  auto screenIs = [&](int w, int h) {
    return game_.Dump().WaitFor(
        [&](const DumpLine& l) { return l.screenWidth == w && l.screenHeight == h; }, 20s);
  };
  Start();
  ASSERT_TRUE(firstLine());
  ASSERT_TRUE(game_.ResizeWindow(1000, 700));
  ASSERT_TRUE(screenIs(1000, 700)) << "the game follows its window";
  ASSERT_EQ(game_.Process().Stop(), 0);

  Start();
  auto reopened = firstLine();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->screenWidth, 1000);
  EXPECT_EQ(reopened->screenHeight, 700);
  ASSERT_TRUE(game_.Key("F11"));
  // The virtual display is 1280x800 (WindowHarness); with no window manager SDL reports the
  // fullscreen size at once.
  EXPECT_TRUE(screenIs(1280, 800)) << "F11 fills the display";
  ASSERT_EQ(game_.Process().Stop(), 0);
  EXPECT_EQ(ReadJson(game_.DataFolder() / "prefs.json").value("Fullscreen", 0), 1);

  Start();
  auto full = firstLine();
  ASSERT_TRUE(full);
  EXPECT_EQ(full->screenWidth, 1280) << "fullscreen from the first frame";
  EXPECT_EQ(full->screenHeight, 800);
  ASSERT_EQ(game_.Process().Stop(), 0);

  Start({"--window-size", "900x650"});
  auto asked = firstLine();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->screenWidth, 900);
  EXPECT_EQ(asked->screenHeight, 650);
  ASSERT_EQ(game_.Process().Stop(), 0);
  auto prefs = ReadJson(game_.DataFolder() / "prefs.json");
  EXPECT_EQ(prefs.value("Fullscreen", 0), 1) << prefs.dump();
  EXPECT_EQ(prefs.value("WindowWidth", 0), 1000) << prefs.dump();
  EXPECT_EQ(prefs.value("WindowHeight", 0), 700) << prefs.dump();
}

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
