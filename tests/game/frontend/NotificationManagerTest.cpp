// The reminder notification at each start of the game: what is cancelled, asked and scheduled,
// through the scripted service and through the desktop one that keeps its file.
#include "game/frontend/Varn_NotificationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/config/SharedUtils.h"
#include "kits/native/DesktopNotifications.h"
#include "kits/native/NativeDialogs.h"

namespace {

using namespace TorvelInteractive;
using chainline_test::GameTest;
using kits::native::NotificationPermission;
using kits::native::ScriptedNotifications;
using Varn::Generic::Varn_NotificationManager;

// Each test sets up the service's answers first, lets Start run a real manager for one frame, then
// reads what reached the service and the log. The desktop test swaps the scripted service for the
// file-backed one and reads the file instead.
class NotificationManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The tests below match log lines, so logging is switched on again after every MakeRuntime
    // whose log is checked.
    SwitchLogsOn();
  }
  // A manager as the scene sets one up, started by the next frame.
  Varn_NotificationManager& Start(std::vector<std::string> messages, double hours = 24) {
    auto& object = rt().objects().CreateObject("NotificationManager");
    object.AttachComponent(rt().registry().Create("Varn_NotificationManager"));
    auto& manager = *object.GetComponent<Varn_NotificationManager>();
    // Messages and interval are set before the frame runs, because the manager reads them when it
    // starts in that frame.
    manager.Messages = std::move(messages);
    manager.TimeValue = hours;
    rt().Frame();
    return manager;
  }
  ScriptedNotifications& Scripted() {
    // The reference cast throws std::bad_cast when another service is provided, so this works only
    // while the scripted one is in place.
    return dynamic_cast<ScriptedNotifications&>(kits::native::Notifications::Instance());
  }
};

// The reminder is scheduled at start whatever the permission is, even when denied. Only an
// undetermined permission leads to a request, and only a granted request leads to a second
// scheduling: NotDetermined then Authorized gives 1 request and 2 schedulings, NotDetermined then
// Denied gives 1 and 1.
TEST_F(NotificationManagerTest, EachPermissionPathSchedulesTheDailyReminder) {
  struct Case {
    NotificationPermission before;
    NotificationPermission answer;  // if asked
    int requests;
    int schedulings;
  };
  using P = NotificationPermission;
  for (Case c :
       {Case{P::NotDetermined, P::Authorized, 1, 2}, Case{P::NotDetermined, P::Denied, 1, 1},
        Case{P::Denied, P::Authorized, 0, 1}, Case{P::Authorized, P::Authorized, 0, 1},
        Case{P::Provisional, P::Authorized, 0, 1}}) {
    SCOPED_TRACE(std::string(engine::EnumToString(c.before)) + " then " +
                 std::string(engine::EnumToString(c.answer)));
    MakeRuntime();
    SwitchLogsOn();
    Scripted().SetPermission(c.before);
    Scripted().SetRequestAnswer(c.answer);
    // The capture has to exist before Start, as the messages are logged during its frame.
    engine::LogCapture log;
    Start({"Come back and ride!"});
    EXPECT_EQ(Scripted().CancelAllCount(), 1);
    // The parentheses build c.requests copies of the option value, so a case without a request
    // expects an empty list. Braces would make a two-element list instead.
    EXPECT_EQ(Scripted().PermissionRequests(),
              std::vector<int>(c.requests, Varn_NotificationManager::kPermissionOptions));
    ASSERT_EQ(static_cast<int>(Scripted().ScheduleHistory().size()), c.schedulings);
    // The history keeps repeated schedulings, so the second one after a grant must match the first
    // in every field. The delay is in seconds: 24 h gives 86400.
    for (const auto& n : Scripted().ScheduleHistory()) {
      EXPECT_EQ(n.id, "notification-default");
      EXPECT_EQ(n.title, "Chainline Rush");
      EXPECT_EQ(n.text, "Come back and ride!");
      EXPECT_DOUBLE_EQ(n.delaySeconds, 24 * 3600);
      EXPECT_TRUE(n.repeats);
    }
    EXPECT_EQ(Scripted().Pending().size(), 1u);  // one reminder, whatever the schedulings
    EXPECT_TRUE(log.Contains("Varn: Request to schedule notification finished successfully."));
    if (c.requests > 0) {
      EXPECT_TRUE(log.Contains("Varn: Request for access finished."));
      EXPECT_TRUE(log.Contains("Varn: Notification access status: " +
                               std::string(engine::EnumToString(c.answer))));
    }
  }
  EXPECT_EQ(Varn_NotificationManager::kPermissionOptions, 39);
}

TEST_F(NotificationManagerTest, NothingIsScheduledWithoutMessagesOrWithAnIntervalUnderAMinute) {
  struct Case {
    std::vector<std::string> messages;
    double hours;
    bool scheduled;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The limit is one minute, inclusive: 59.0 / 3600 h is 59 s and is refused, 60.0 / 3600 h is 60
  // s and is scheduled. NaN is false in every ordered comparison, so a plain "less than a minute"
  // check would let it through; infinity passes such a check too.
  for (const Case& c :
       {Case{{}, 24, false}, Case{{"Hi"}, 59.0 / 3600, false}, Case{{"Hi"}, nan, false},
        Case{{"Hi"}, inf, false}, Case{{"Hi"}, -1, false}, Case{{"Hi"}, 60.0 / 3600, true}}) {
    SCOPED_TRACE(std::to_string(c.messages.size()) + " messages, " + std::to_string(c.hours) +
                 " h");
    MakeRuntime();
    SwitchLogsOn();
    Scripted().SetPermission(NotificationPermission::Authorized);
    engine::LogCapture log;
    Start(c.messages, c.hours);
    EXPECT_EQ(Scripted().ScheduleHistory().size(), c.scheduled ? 1u : 0u);
    // The warning appears exactly when nothing is scheduled, so a refused reminder is never silent
    // and a good one never warns.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "nothing scheduled"), !c.scheduled);
  }
}

TEST_F(NotificationManagerTest, AFailedSchedulingIsLoggedAndASecondManagerStandsDown) {
  Scripted().SetPermission(NotificationPermission::Authorized);
  // Set before Start, since the scheduling happens within its frame.
  Scripted().SetScheduleError("no slot left");
  engine::LogCapture log;
  Start({"a", "b", "c"});
  EXPECT_TRUE(log.Contains(
      engine::LogLevel::Warning,
      "Varn: Request to schedule notification failed with error. Error: no slot left"));
  Start({"a"});
  // After this further frame only the first manager may be left, so the reference returned by the
  // second Start is not kept.
  rt().Frame();
  EXPECT_EQ(Scripted().CancelAllCount(), 1);  // the start sequence ran once
  EXPECT_EQ(rt().objects().FindObjectsOfType<Varn_NotificationManager>(true).size(), 1u);
}

// On a desktop the permission is asked in an alert and the file in the data folder is the store
// of record: the next start finds the answer and replaces the reminder.
TEST_F(NotificationManagerTest, TheDesktopServiceAsksInAnAlertAndKeepsTheReminderInItsFile) {
  // Services belong to the runtime, so this runs before Start and again after MakeRuntime. Both
  // services use the same data folder, which is how the second start finds the first one's file.
  auto provide = [&] {
    rt().services().Provide<kits::native::Notifications>(
        std::make_unique<kits::native::DesktopNotifications>(data(), "Chainline Rush"));
  };
  provide();
  Start({"Ride again"});
  auto& dialogs =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  ASSERT_NE(dialogs.Front(), nullptr);
  EXPECT_EQ(dialogs.Front()->title, "\"Chainline Rush\" Would Like to Send You Notifications");
  // The answer is carried through to the file within this call: the file is read next, with no
  // frame between.
  ASSERT_TRUE(dialogs.Press("Allow"));
  auto file = engine::ReadJsonFile(data() / "Notifications.json");
  ASSERT_TRUE(file) << file.message();
  EXPECT_EQ((*file)["permission"], "Authorized");
  ASSERT_EQ((*file)["scheduled"].size(), 1u);
  // This refers into the parsed file, which is read anew further down, so it must not be used
  // after that.
  const auto& entry = (*file)["scheduled"][0];
  EXPECT_EQ(entry["identifier"], "notification-default");
  EXPECT_EQ(entry["title"], "Chainline Rush");
  EXPECT_EQ(entry["body"], "Ride again");
  EXPECT_EQ(entry["interval"], 86400.0);
  EXPECT_EQ(entry["repeats"], true);

  MakeRuntime();
  provide();
  // A different interval tells a replaced reminder from one left over: 12 h gives 43200 s where
  // the first start wrote 86400, and the list still holds one entry.
  Start({"Ride again"}, 12);
  // Fetched again because the new runtime has its own dialogs; the earlier reference belongs to
  // the old one.
  auto& next =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  EXPECT_TRUE(next.History().empty());  // asked once, ever
  file = engine::ReadJsonFile(data() / "Notifications.json");
  ASSERT_EQ((*file)["scheduled"].size(), 1u);
  EXPECT_EQ((*file)["scheduled"][0]["interval"], 12 * 3600.0);
}

}  // namespace
