/*
 * Exercises the scripted implementations of the native services. Each test calls a service through
 * its shared Instance(), then reaches the same object as its scripted type to read what was
 * recorded or to steer the next answer. Callbacks write to locals, so the number and order of
 * answers can be compared. No frame is run between a call and its check, so the answers have to
 * arrive during the calls themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempRuntime.h"
#include "kits/mediation/ScriptedMediationSdk.h"
#include "kits/native/NativeDialogs.h"
#include "kits/native/Notifications.h"
#include "kits/native/ReviewPrompt.h"
#include "kits/native/ShareSheet.h"

namespace kits::native {
namespace {

class NativeServicesTest : public chainline_test::RuntimeTest {
 protected:
  template <class Impl, class I>
  static Impl& Scripted(I& service) {
    return dynamic_cast<Impl&>(service);
  }
};

TEST_F(NativeServicesTest, ScriptedDialogsRecordAlertsAndTheButtonsPressed) {
  auto& dialogs = Scripted<ScriptedDialogs>(NativeDialogs::Instance());
  std::vector<int> answers;
  NativeDialogs::Instance().ShowAlert({"Reset", "Start over?", {"No", "Yes"}},
                                      [&](int b) { answers.push_back(b); });
  NativeDialogs::Instance().ShowAlert({"Quit", "Leave?", {"OK"}},
                                      [&](int b) { answers.push_back(10 + b); });
  EXPECT_EQ(dialogs.OpenCount(), 2u);
  EXPECT_TRUE(answers.empty());

  // Press acts on the oldest open alert, and a refused index leaves that alert open. Press(1)
  // therefore still answers "Reset" with 1, and Press(0) then reaches "Quit", whose callback adds
  // 10.
  EXPECT_FALSE(dialogs.Press(2));  // the oldest alert has two buttons
  EXPECT_TRUE(dialogs.Press(1));
  EXPECT_TRUE(dialogs.Press(0));
  EXPECT_FALSE(dialogs.Press(0));  // none open
  EXPECT_EQ(answers, (std::vector<int>{1, 10}));
  ASSERT_EQ(dialogs.History().size(), 2u);
  EXPECT_EQ(dialogs.History()[0].alert.title, "Reset");
  EXPECT_EQ(dialogs.History()[0].alert.buttons, (std::vector<std::string>{"No", "Yes"}));
  EXPECT_EQ(dialogs.History()[0].pressed, 1);

  // With an automatic answer set, ShowAlert calls back before it returns and leaves nothing open.
  // Answer 5 on two buttons becomes index 1, recorded as 20 + 1 = 21.
  dialogs.SetAutomaticAnswer(5);  // clamped to the last button
  NativeDialogs::Instance().ShowAlert({"Rate", "Like it?", {"Later", "Rate"}},
                                      [&](int b) { answers.push_back(20 + b); });
  EXPECT_EQ(answers.back(), 21);
  EXPECT_EQ(dialogs.OpenCount(), 0u);
}

TEST_F(NativeServicesTest, ScriptedShareSheetAndReviewPromptRecordRequests) {
  ShareSheet::Instance().ShareText("Play Chainline Rush");
  ReviewPrompt::Instance().RequestReview();
  ReviewPrompt::Instance().RequestReview();
  EXPECT_EQ(Scripted<ScriptedShareSheet>(ShareSheet::Instance()).Shared(),
            (std::vector<std::string>{"Play Chainline Rush"}));
  EXPECT_EQ(Scripted<ScriptedReviewPrompt>(ReviewPrompt::Instance()).Requests(), 2);
}

TEST_F(NativeServicesTest, ScriptedNotificationsAskOnceAndKeepOnePerId) {
  auto& service = Notifications::Instance();
  auto& scripted = Scripted<ScriptedNotifications>(service);
  std::vector<NotificationPermission> seen;
  auto record = [&](NotificationPermission p) { seen.push_back(p); };
  // This answer is given only when permission is requested, so the query before the first request
  // still reports NotDetermined.
  scripted.SetRequestAnswer(NotificationPermission::Denied);
  service.QueryPermission(record);
  service.RequestPermission(39, record);
  service.RequestPermission(39, record);  // already answered: stays
  EXPECT_EQ(seen, (std::vector<NotificationPermission>{NotificationPermission::NotDetermined,
                                                       NotificationPermission::Denied,
                                                       NotificationPermission::Denied}));
  EXPECT_EQ(scripted.PermissionRequests(), (std::vector<int>{39, 39}));

  std::vector<bool> done;
  auto scheduled = [&](const engine::Status& s) { done.push_back(s.ok()); };
  service.Schedule({"notification-default", "Chainline Rush", "Come back", 3600, true}, scheduled);
  // An id that is already pending is replaced, not added: three calls leave two entries, with the
  // 7200 second one still first, while the history keeps all three.
  service.Schedule({"notification-default", "Chainline Rush", "Ride again", 7200, true}, scheduled);
  service.Schedule({"other", "Chainline Rush", "Hi", 60, false}, scheduled);
  ASSERT_EQ(scripted.Pending().size(), 2u);
  EXPECT_EQ(scripted.Pending()[0].text, "Ride again");
  EXPECT_DOUBLE_EQ(scripted.Pending()[0].delaySeconds, 7200);
  EXPECT_EQ(scripted.ScheduleHistory().size(), 3u);
  service.Cancel("other");
  EXPECT_EQ(scripted.Pending().size(), 1u);
  service.CancelAll();
  EXPECT_TRUE(scripted.Pending().empty());
  EXPECT_EQ(scripted.CancelAllCount(), 1);

  // With an error set, Schedule hands it to the callback and adds nothing to the pending list.
  // This callback does not write to done, which keeps its three earlier successes.
  scripted.SetScheduleError("no permission");
  std::string error;
  service.Schedule({"x", "t", "b", 1, false},
                   [&](const engine::Status& s) { error = s.message(); });
  EXPECT_EQ(error, "no permission");
  EXPECT_TRUE(scripted.Pending().empty());
  EXPECT_EQ(done, (std::vector<bool>{true, true, true}));
}

TEST_F(NativeServicesTest, ScriptedMediationSdkShowsALoadedVideoOnceAndGrantsItsReward) {
  auto& sdk = Scripted<mediation::ScriptedMediationSdk>(mediation::MediationSdk::Instance());
  int rewards = 0;
  engine::Connection counted = sdk.OnRewarded.Add([&](const std::string&) { ++rewards; });
  // Nothing is available yet, so the call is refused and does not count towards
  // RewardedVideosShown().
  EXPECT_FALSE(sdk.ShowRewardedVideo());
  sdk.SetRewardedVideoAvailable(true);
  EXPECT_TRUE(sdk.ShowRewardedVideo());
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable());  // used up
  EXPECT_FALSE(sdk.ShowRewardedVideo());         // one is showing
  // The reward comes from this call, not from showing the video.
  sdk.GrantReward();
  sdk.GrantReward();  // closed already: no second reward
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(sdk.RewardedVideosShown(), 1);
}

}  // namespace
}  // namespace kits::native
