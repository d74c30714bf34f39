// The windowed forms of the native services: alerts as modal UI pressed by object path, the
// share through the clipboard, the review notice, and notifications stored in the data folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "kits/native/DesktopNotifications.h"
#include "kits/native/ModalNotice.h"
#include "kits/native/ModalUi.h"
#include "kits/native/ShareSheet.h"
#include "kits/native/WindowedDialogs.h"
#include "kits/native/WindowedReviewPrompt.h"
#include "kits/native/WindowedServices.h"
#include "kits/native/WindowedShareSheet.h"

namespace kits::native {
namespace {

// Drives the alert, share, review and notification services inside a test runtime and judges them
// by object paths, callbacks, the clipboard and a file. The tests of on-screen UI call
// ProvideWindowedServices first and then work through the Instance() accessors; the scripted share
// test leaves that call out and finds a ScriptedShareSheet behind the same accessor. Alerts wait
// for one another, while notices share the screen and need free room on it. The notification test
// uses no UI: it builds DesktopNotifications directly on a folder, several times over, to see what
// survives in the file.
class WindowedServicesTest : public chainline_test::RuntimeTest {
 protected:
  // False covers two cases: no object at the path, and an object that exists while it or a parent
  // is inactive. Where the difference matters, as for a waiting notice, the test also checks Find.
  bool Shown(const std::string& path) {
    auto* o = rt().objects().Find(path);
    return o && o->ActiveInHierarchy();
  }
  // A missing object reads as "(none)", so a failed comparison names the problem in its output.
  std::string TextAt(const std::string& path) {
    auto* o = rt().objects().Find(path);
    return o ? o->GetComponent<engine::Text>()->text : "(none)";
  }
};

TEST_F(WindowedServicesTest, AlertsShowOneAtATimeAndAnswerTheButtonPressed) {
  ProvideWindowedServices(rt());
  auto& dialogs = NativeDialogs::Instance();
  std::vector<int> answers;
  dialogs.ShowAlert({"Reset", "Start over?", {"No", "Yes"}}, [&](int b) { answers.push_back(b); });
  // The callback receives the index of the button. Adding 10 here lets one vector tell the alerts
  // apart: 1 is "Yes" of the first, 10 is button 0 of the second.
  dialogs.ShowAlert({"Done", "All clear.", {}}, [&](int b) { answers.push_back(10 + b); });
  rt().Frame();
  EXPECT_EQ(TextAt("NativeAlert/Panel/Title"), "Reset");
  EXPECT_EQ(TextAt("NativeAlert/Panel/Message"), "Start over?");
  EXPECT_TRUE(Shown("NativeAlert/Blocker"));  // nothing under it takes the pointer
  EXPECT_GT(rt().objects().Find("NativeAlert")->GetComponent<engine::Canvas>()->sortingOrder, 100);

  // Buttons are found by their label, and "Yes" is index 1 of {"No", "Yes"}. No frame runs between
  // the press and the next checks, so both the answer and the switch to the queued alert must
  // happen within the press itself.
  ASSERT_TRUE(engine::PressButton(rt(), "NativeAlert/Panel/Yes"));
  EXPECT_EQ(answers, (std::vector<int>{1}));
  EXPECT_EQ(TextAt("NativeAlert/Panel/Title"), "Done");
  // An alert without buttons still gets one way out.
  ASSERT_TRUE(engine::PressButton(rt(), "NativeAlert/Panel/Ok"));
  EXPECT_EQ(answers, (std::vector<int>{1, 10}));
  rt().Frame();
  EXPECT_EQ(rt().objects().Find("NativeAlert"), nullptr);
  ASSERT_EQ(dialogs.History().size(), 2u);
  EXPECT_EQ(dialogs.History()[0].pressed, 1);
  EXPECT_EQ(dialogs.History()[1].alert.title, "Done");
}

// The alert is a modal overlay: a tap on the game under it reaches nothing, a tap on its button
// answers.
TEST_F(WindowedServicesTest, AnAlertTakesThePointerFromTheGameUnderIt) {
  ProvideWindowedServices(rt());
  auto& game = modal::MakeOverlay(rt(), "Game", 0, false);
  int plays = 0;
  modal::MakeButton(game, "Play", "PLAY", {300, 100}, {0, -160}, [&] { ++plays; });
  std::vector<int> answers;
  NativeDialogs::Instance().ShowAlert({"Quit", "Leave?", {"Stay", "Leave"}},
                                      [&](int b) { answers.push_back(b); });
  // Looks the object up in the UI layout by pointer. ADD_FAILURE does not stop the test, so an
  // object that was not laid out is reported and the tap goes to the origin.
  auto centre = [&](const std::string& path) {
    const engine::GameObject* object = rt().objects().Find(path);
    for (const auto& e : engine::UiWorld::Instance().Layout())
      if (e.object == object) return e.rect.Center();
    ADD_FAILURE() << "not laid out: " << path;
    return engine::Vec2{};
  };
  rt().Frame();
  // The tap hits the middle of Play itself, so only the alert lying over it can keep the count at
  // 0. It is not on an alert button either, hence no answer.
  engine::TapScreen(rt(), centre("Game/Play"));
  EXPECT_EQ(plays, 0);
  EXPECT_TRUE(answers.empty());
  engine::TapScreen(rt(), centre("NativeAlert/Panel/Leave"));
  EXPECT_EQ(answers, (std::vector<int>{1}));
  rt().Frame();
  // The same tap as before now gets through, which shows that the blocker left together with the
  // alert.
  engine::TapScreen(rt(), centre("Game/Play"));
  EXPECT_EQ(plays, 1);
}

TEST_F(WindowedServicesTest, ShareGoesToTheClipboardAndTheNoticeLeavesInRealTime) {
  ProvideWindowedServices(rt());
  std::vector<ShareResult> results;
  ShareSheet::Instance().Share({"Chainline Rush\n Get this game now", "https://example.org/g"},
                               [&](ShareResult r) { results.push_back(r); });
  // Checked without running a frame: the callback has to have run by the time Share returns.
  EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Done}));
  // Text and link are joined by one newline, and the newline and space inside the text are kept.
  EXPECT_EQ(engine::Clipboard::Instance().Text(),
            "Chainline Rush\n Get this game now\nhttps://example.org/g");
  EXPECT_EQ(ShareSheet::Instance().Requests().size(), 1u);
  rt().Frame();
  EXPECT_EQ(TextAt("NativeNotice/Panel/Text"), WindowedShareSheet::kCopiedNotice);
  rt().time().SetTimeScale(0.01);  // the store's slow time does not keep it up
  // Four real seconds are only 0.04 s of game time at this scale, so a notice timed by the game
  // clock would still be up.
  rt().RunRealSeconds(4);
  EXPECT_EQ(rt().objects().Find("NativeNotice"), nullptr);

  ReviewPrompt::Instance().RequestReview();
  EXPECT_EQ(ReviewPrompt::Instance().Requests(), 1);
  rt().Frame();
  EXPECT_TRUE(Shown("NativeNotice/Panel/Text"));
}

// A notice never covers a button of the screen, nor an earlier notice; it counts its seconds
// only while it shows, and waits while nothing is free.
TEST_F(WindowedServicesTest, NoticesKeepClearOfButtonsAndOfEachOther) {
  ProvideWindowedServices(rt());
  auto& game = modal::MakeOverlay(rt(), "Game", 0, false);
  // A row of buttons where a notice would sit first, low on the screen.
  modal::MakeButton(game, "Hint", "GOT IT", {1800, 100}, {0, -380}, [] {});
  // An object that is not laid out gives a default Rect, which would say nothing about overlap;
  // the loop below therefore asserts that each box exists and is active before taking its rect.
  auto rectOf = [&](const engine::GameObject* object) {
    for (const auto& e : engine::UiWorld::Instance().Layout())
      if (e.object == object) return e.rect;
    return engine::Rect{};
  };
  auto rect = [&](const std::string& path) { return rectOf(rt().objects().Find(path)); };
  modal::ShowNotice(rt(), "Thank you!");
  modal::ShowNotice(rt(), "Copied.");
  rt().RunFrames(2);
  std::vector<engine::Rect> boxes;
  // Both notices carry the name NativeNotice, so a lookup by path could not tell them apart; the
  // search by type returns the two.
  for (modal::ModalNotice* notice : rt().objects().FindObjectsOfType<modal::ModalNotice>()) {
    engine::GameObject* box = notice->gameObject().Find("Panel");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->ActiveInHierarchy());
    boxes.push_back(rectOf(box));
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_FALSE(boxes[0].Overlaps(rect("Game/Hint"))) << "clear of the button";
  EXPECT_FALSE(boxes[1].Overlaps(rect("Game/Hint")));
  EXPECT_FALSE(boxes[0].Overlaps(boxes[1])) << "and of each other";
  // Smaller y is lower on the screen, so the box has to start below the middle, 360 of 720.
  EXPECT_LT(boxes[0].y, 720 / 2.0f) << "still low on the screen, just above the button";

  // A screen full of buttons: the notice waits, and its seconds wait with it.
  rt().RunRealSeconds(4);
  // The wall is larger than the screen and leaves no free place. The earlier notices have run out
  // in the four seconds before it, so NativeNotice below can only mean "Later.".
  modal::MakeButton(game, "Wall", "", {4000, 4000}, {0, 0}, [] {});
  modal::ShowNotice(rt(), "Later.");
  // Longer than the three seconds a notice stays: if waiting counted, the object would be gone by
  // the next check.
  rt().RunRealSeconds(4);
  ASSERT_NE(rt().objects().Find("NativeNotice"), nullptr);
  EXPECT_FALSE(Shown("NativeNotice/Panel"));
  rt().objects().Find("Game/Wall")->SetActive(false);
  rt().RunRealSeconds(1);
  EXPECT_TRUE(Shown("NativeNotice/Panel")) << "shown once a place is free";
  // With the second already run since the wall went, this makes 3.5 s on show, just past the
  // notice's three.
  rt().RunRealSeconds(2.5);
  EXPECT_EQ(rt().objects().Find("NativeNotice"), nullptr) << "after its own three seconds";
}

// Back dismisses an alert that only informs; a question keeps it until it is answered.
TEST_F(WindowedServicesTest, BackDismissesAnAlertWithOneButtonOnly) {
  ProvideWindowedServices(rt());
  std::vector<int> answers;
  NativeDialogs::Instance().ShowAlert({"Buy", "Buy it?", {"Purchase", "Cancel"}},
                                      [&](int b) { answers.push_back(b); });
  NativeDialogs::Instance().ShowAlert({"Saved", "Done.", {"Ok"}},
                                      [&](int b) { answers.push_back(10 + b); });
  // Back is only recorded by PressBack; the frame after it is what lets the UI act on it.
  auto back = [&] {
    rt().input().PressBack();
    rt().Frame();
  };
  // The front alert has two buttons, so Back leaves it unanswered and does not reach the queued
  // one either.
  back();
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(engine::PressButton(rt(), "NativeAlert/Panel/Cancel"));
  rt().Frame();
  // Now the one-button alert is in front, and Back answers it as if its button 0 were pressed,
  // recorded as 10.
  back();
  EXPECT_EQ(answers, (std::vector<int>{1, 10}));
}

TEST_F(WindowedServicesTest, TheScriptedShareSheetAnswersAsItIsTold) {
  // A cast to a reference throws std::bad_cast if another kind of share sheet is installed, so the
  // test cannot go on with the wrong one.
  auto& scripted = dynamic_cast<ScriptedShareSheet&>(ShareSheet::Instance());
  std::vector<ShareResult> results;
  for (ShareResult r : {ShareResult::Cancelled, ShareResult::Failed, ShareResult::Done}) {
    scripted.SetResult(r);
    scripted.Share({"text", "https://x.org"}, [&](ShareResult got) { results.push_back(got); });
  }
  EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Cancelled, ShareResult::Failed,
                                               ShareResult::Done}));
  EXPECT_EQ(scripted.Requests().back().link, "https://x.org");
}

TEST_F(WindowedServicesTest, DesktopNotificationsKeepTheirFileAndRefuseWhatCannotFire) {
  const auto folder = rt().application().PersistentDataPath();
  ASSERT_TRUE(engine::files::CreateDirectories(folder));
  {
    // The braces end this service's life before the next one is built, so the second can know the
    // entries only from the file.
    DesktopNotifications service(folder, "Chainline Rush");
    std::vector<std::string> errors;
    // An empty string stands for success, and the position in the vector follows the order of the
    // Schedule calls.
    auto done = [&](const engine::Status& s) { errors.push_back(s ? "" : s.message()); };
    service.Schedule({"a", "Chainline Rush", "one", 3600, true}, done);
    service.Schedule({"b", "Chainline Rush", "two", 0, false}, done);
    // The id "a" is used again, so this replaces the first entry. With "b" refused for its delay
    // of 0, three calls leave one entry, the one with text "three".
    service.Schedule({"a", "Chainline Rush", "three", 7200, true}, done);
    EXPECT_EQ(errors[0], "");
    EXPECT_NE(errors[1].find("not a positive number of seconds"), std::string::npos) << errors[1];
    ASSERT_EQ(service.ScheduledEntries().size(), 1u);
    EXPECT_EQ(service.ScheduledEntries()[0].notification.text, "three");
  }
  {
    DesktopNotifications reread(folder, "Chainline Rush");
    ASSERT_EQ(reread.ScheduledEntries().size(), 1u);
    EXPECT_DOUBLE_EQ(reread.ScheduledEntries()[0].notification.delaySeconds, 7200);
    // The cancelling has to reach the file as well, since the check after this block reads it
    // through yet another instance.
    reread.CancelAll();
  }
  EXPECT_TRUE(DesktopNotifications(folder, "Chainline Rush").ScheduledEntries().empty());

  // A damaged file is moved aside, and the player is asked again.
  ASSERT_TRUE(engine::files::WriteAtomically(folder / "Notifications.json", "{\"permission\": 7"));
  // Capturing starts before the service is built, so a warning given while it reads the cut-off
  // JSON is not missed.
  engine::LogCapture log;
  DesktopNotifications fresh(folder, "Chainline Rush");
  EXPECT_EQ(fresh.Permission(), NotificationPermission::NotDetermined);
  EXPECT_TRUE(engine::files::Exists(folder / "Notifications.json.corrupt"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Notifications.json"));
}

}  // namespace
}  // namespace kits::native
