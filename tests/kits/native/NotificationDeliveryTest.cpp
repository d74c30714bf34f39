// The stored notifications shown on the desktop as they come due while the game runs, on a clock
// the test moves; the notifications file stays what it was.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/FrameHooks.h"
#include "engine/Log.h"
#include "engine/TempFolder.h"
#include "kits/native/DesktopNotifications.h"

namespace kits::native {
namespace {

// The file's text, or "(none)" when it cannot be read.
std::string ReadOr(const std::filesystem::path& file) {
  auto text = engine::files::ReadText(file);
  return text ? *text : "(none)";
}

// Records what it shows; fails every show while `failWith` is set.
class RecordingDelivery final : public NotificationDelivery {
 public:
  // Held by shared pointer on both sides: the fixture can still read and change it after a store
  // has dropped its delivery.
  struct Record {
    std::vector<std::string> shown;  // "id: text"
    std::optional<std::string> failWith;
  };
  explicit RecordingDelivery(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  engine::Status Show(const LocalNotification& n) override {
    // A failing show records nothing, so `shown` lists successful shows alone.
    if (record_->failWith) return engine::Fail(*record_->failWith);
    record_->shown.push_back(n.id + ": " + n.text);
    return engine::Ok();
  }

 private:
  std::shared_ptr<Record> record_;
};

using Shown = std::vector<std::string>;

// The store's clock reads `now` through `this`, and its delivery hooks into `hooks`. Stores are
// locals of each test, so they are destroyed before the fixture members they use.
class NotificationDeliveryTest : public chainline_test::TempFolderTest {
 protected:
  // A store whose player already answered `permission`, on the test's clock.
  std::unique_ptr<DesktopNotifications> Store(const std::string& permission = "Authorized",
                                              const std::string& scheduled = "[]") {
    // The file is written before the store is built, so the answer is already there. `scheduled`
    // is pasted in unquoted and has to be a JSON array.
    EXPECT_TRUE(engine::files::WriteAtomically(
        File(), R"({"permission": ")" + permission + R"(", "scheduled": )" + scheduled + "}"));
    return std::make_unique<DesktopNotifications>(folder(), "Chainline Rush",
                                                  [this] { return now; });
  }
  void Deliver(DesktopNotifications& store) {
    // Every call wraps the same record, so shows from successive stores land in one list unless a
    // test clears it.
    store.StartDelivery(hooks, std::make_unique<RecordingDelivery>(record));
  }
  // The frame's hook at time `t`.
  void FrameAt(double t) {
    // The clock moves first, because the hook compares due times with it.
    now = t;
    hooks.Run(engine::FrameHooks::Phase::Late);
  }
  std::filesystem::path File() const { return folder() / "Notifications.json"; }
  std::string FileText() const { return ReadOr(File()); }

  // Schedules made before the first frame count from here: an interval of 60 comes due at 1060.
  double now = 1000;
  engine::FrameHooks hooks;
  std::shared_ptr<RecordingDelivery::Record> record = std::make_shared<RecordingDelivery::Record>();
};

TEST_F(NotificationDeliveryTest, EachShowsWhenDueAndARepeatingOneAtEveryInterval) {
  auto store = Store();
  Deliver(*store);
  store->Schedule({"once", "Chainline Rush", "come back", 60, false}, {});
  store->Schedule({"daily", "Chainline Rush", "ride again", 100, true}, {});
  // Taken after both schedules and before any frame, so a later difference could only come from
  // showing.
  const std::string file = FileText();
  struct Step {
    double at;
    Shown shownSoFar;
  };
  // The steps run on one store and each list is cumulative, so their order matters. 1059.9 and
  // 1060 pin that the due time itself counts as due. By 1450 the repeats of 1200, 1300 and 1400
  // have passed and give one show; the next still falls on the original grid at 1500, not at 1550.
  const Step steps[] = {
      {1059.9, {}},
      {1060, {"once: come back"}},
      {1099, {"once: come back"}},
      {1100, {"once: come back", "daily: ride again"}},
      {1199, {"once: come back", "daily: ride again"}},
      // A long pause (the machine slept) shows the repeat once, not every missed one.
      {1450, {"once: come back", "daily: ride again", "daily: ride again"}},
      {1499, {"once: come back", "daily: ride again", "daily: ride again"}},
      {1500, {"once: come back", "daily: ride again", "daily: ride again", "daily: ride again"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    FrameAt(step.at);
    EXPECT_EQ(record->shown, step.shownSoFar);
  }
  EXPECT_EQ(FileText(), file) << "showing changes nothing stored";
  // The one-time entry stays listed even after it was shown.
  EXPECT_EQ(store->ScheduledEntries().size(), 2u);
}

TEST_F(NotificationDeliveryTest, OnlyWhatThePlayerAllowedIsShown) {
  const std::pair<std::string, bool> cases[] = {
      {"NotDetermined", false}, {"Denied", false}, {"Authorized", true}, {"Provisional", true}};
  for (const auto& [permission, shown] : cases) {
    SCOPED_TRACE(permission);
    record->shown.clear();
    auto store = Store(permission);
    Deliver(*store);
    store->Schedule({"r", "Chainline Rush", "hello", 10, true}, {});
    // `now` carries over between cases: the first schedules at 1000 and is due at 1010, the second
    // runs from 1010 to 1020, and so on.
    FrameAt(now + 10);
    EXPECT_EQ(record->shown.size(), shown ? 1u : 0u);
    store.reset();  // its hook goes with it
  }
}

TEST_F(NotificationDeliveryTest, CancelledAndReplacedNotificationsShowAsTheStoreNowHasThem) {
  auto store = Store();
  Deliver(*store);
  store->Schedule({"a", "Chainline Rush", "first", 50, true}, {});
  store->Schedule({"b", "Chainline Rush", "gone", 50, true}, {});
  store->Cancel("b");
  FrameAt(1030);
  store->Schedule({"a", "Chainline Rush", "second", 50, true}, {});  // from 1030 now
  // The first "a" and the cancelled "b" would both have been due now, 50 after 1000. The
  // replacement counts from 1030, so it waits until 1080.
  FrameAt(1050);
  EXPECT_TRUE(record->shown.empty());
  FrameAt(1080);
  EXPECT_EQ(record->shown, (Shown{"a: second"}));
  store->CancelAll();
  // Far beyond the next repeat at 1130, so an entry that survived the cancel would show.
  FrameAt(5000);
  EXPECT_EQ(record->shown, (Shown{"a: second"}));
}

// What the file held from an earlier run: only what comes due from now on is shown.
TEST_F(NotificationDeliveryTest, StoredNotificationsShowWhenTheyComeDueWhileTheGameRuns) {
  // With the clock at 1000, "past" was due at 900 and is over, "later" is due at 1100, and "daily"
  // falls at 950, 1100 and 1250. The negative interval of "broken" must never produce a show.
  auto store = Store("Authorized", R"([
      {"identifier": "past", "title": "T", "body": "missed", "interval": 100, "repeats": false,
       "scheduledAt": 800},
      {"identifier": "later", "title": "T", "body": "soon", "interval": 300, "repeats": false,
       "scheduledAt": 800},
      {"identifier": "daily", "title": "T", "body": "again", "interval": 150, "repeats": true,
       "scheduledAt": 800},
      {"identifier": "broken", "title": "T", "body": "never", "interval": -5, "repeats": true,
       "scheduledAt": 800}])");
  Deliver(*store);
  FrameAt(1000);
  EXPECT_TRUE(record->shown.empty()) << "nothing made up for the time the game was closed";
  FrameAt(1100);  // 800 + 2 x 150
  // Both come due in this frame, and the order is checked too: "daily" precedes "later" although
  // the file lists them the other way round.
  EXPECT_EQ(record->shown, (Shown{"daily: again", "later: soon"}));
  FrameAt(1250);
  EXPECT_EQ(record->shown, (Shown{"daily: again", "later: soon", "daily: again"}));
}

TEST_F(NotificationDeliveryTest, AServiceThatFailsIsLeftWithOneLineAndTheFileGoesOn) {
  auto store = Store();
  Deliver(*store);
  store->Schedule({"r", "Chainline Rush", "hello", 10, true}, {});
  record->failWith = "the service went away";
  // Capture starts after the setup, so the count below covers just the two frames.
  engine::LogCapture log;
  FrameAt(1010);
  // The repeat would be due again here; a second attempt would fail again and could log a second
  // line.
  FrameAt(1020);
  EXPECT_FALSE(store->Delivering());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].first, engine::LogLevel::Info);
  EXPECT_NE(log.Lines()[0].second.find("the service went away"), std::string::npos);
  EXPECT_NE(log.Lines()[0].second.find(File().string()), std::string::npos);

  // With the failure lifted, an empty `shown` below proves that the delivery was dropped, not that
  // it is still failing.
  record->failWith.reset();
  std::vector<bool> results;
  store->Schedule({"s", "Chainline Rush", "still kept", 5, false},
                  [&](const engine::Status& s) { results.push_back(bool(s)); });
  // "s" was scheduled at 1020 and due at 1025, so this frame is well past it.
  FrameAt(2000);
  EXPECT_TRUE(record->shown.empty());
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_NE(FileText().find("still kept"), std::string::npos);
}

}  // namespace
}  // namespace kits::native
