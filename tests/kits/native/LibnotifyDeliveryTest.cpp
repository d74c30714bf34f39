// Desktop notifications through libnotify, on a private session bus with a recording notification
// service: what the windowed game sends, and how it falls back to the file when nobody answers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ScopedEnv.h"
#include "engine/TempRuntime.h"
#include "kits/native/DesktopNotifications.h"
#include "kits/native/LibnotifyDelivery.h"
#include "kits/native/PrivateSessionBus.h"
#include "kits/native/WindowedServices.h"

namespace kits::native {
namespace {

using chainline_test::FakeNotificationService;
using chainline_test::PrivateSessionBus;

constexpr const char* kProduct = "Chainline Rush";
constexpr const char* kIcon = "com.chainlinerush.Chainline";

// The file's text, or "(none)" when it cannot be read.
std::string ReadOr(const std::filesystem::path& file) {
  auto text = engine::files::ReadText(file);
  return text ? *text : "(none)";
}

using chainline_test::ScopedEnv;

class LibnotifyDeliveryTest : public chainline_test::RuntimeTest {
 protected:
  // Frames in real time until `done`, at most 10 s.
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rt().Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
};

// No bus named: nothing is tried (GLib would otherwise start a bus of its own).
TEST_F(LibnotifyDeliveryTest, WithoutASessionBusNothingIsTried) {
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr), runtime("XDG_RUNTIME_DIR", nullptr);
  auto connected = LibnotifyDelivery::Connect(kProduct, kIcon);
  ASSERT_FALSE(connected);
  EXPECT_NE(connected.message().find("no desktop session bus"), std::string::npos);
}

TEST_F(LibnotifyDeliveryTest, TheWindowedServicesShowDueNotificationsThroughTheDesktopsService) {
  if (!PrivateSessionBus::DaemonInstalled())
    GTEST_SKIP() << "dbus-daemon is not installed (Debian's dbus-daemon package)";
  PrivateSessionBus bus(folder());
  ASSERT_FALSE(bus.Address().empty()) << bus.Problem();
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());

  auto nobody = LibnotifyDelivery::Connect(kProduct, kIcon);
  ASSERT_FALSE(nobody);
  EXPECT_NE(nobody.message().find("no notification service answers"), std::string::npos);

  auto service = std::make_unique<FakeNotificationService>(bus.Address());
  ASSERT_TRUE(service->Ready());
  auto connected = LibnotifyDelivery::Connect(kProduct, kIcon);
  ASSERT_TRUE(connected) << connected.message();
  EXPECT_EQ((*connected)->ServerName(), FakeNotificationService::kServerName);

  // The player allowed notifications in an earlier run; the game schedules its reminder.
  const auto file = rt().application().PersistentDataPath() / DesktopNotifications::kFileName;
  ASSERT_TRUE(
      engine::files::WriteAtomically(file, R"({"permission":"Authorized","scheduled":[]})"));
  ProvideWindowedServices(rt(), std::move(*connected));
  std::vector<bool> scheduled;
  Notifications::Instance().Schedule(
      {"notification-default", kProduct, "Your bike is waiting", 0.2, true},
      [&](const engine::Status& s) { scheduled.push_back(bool(s)); });
  ASSERT_EQ(scheduled, (std::vector<bool>{true}));
  const std::string stored = ReadOr(file);
  ASSERT_NE(stored.find("Your bike is waiting"), std::string::npos);

  ASSERT_TRUE(FramesUntil([&] { return service->Calls().size() >= 2; }));
  const auto calls = service->Calls();
  EXPECT_EQ(calls[0].appName, kProduct);
  EXPECT_EQ(calls[0].summary, kProduct);
  EXPECT_EQ(calls[0].body, "Your bike is waiting");
  EXPECT_EQ(calls[0].appIcon, kIcon);
  EXPECT_EQ(calls[0].desktopEntry, kIcon);
  EXPECT_EQ(calls[0].replacesId, 0u);
  // The repeat replaces the bubble it showed rather than stacking another.
  EXPECT_EQ(calls[1].replacesId, calls[0].answeredId);
  EXPECT_EQ(ReadOr(file), stored);

  // The service goes: one info line, and the notifications stay in the file alone.
  auto& store = dynamic_cast<DesktopNotifications&>(Notifications::Instance());
  {
    engine::LogCapture log;
    service.reset();
    ASSERT_TRUE(FramesUntil([&] { return !store.Delivering(); }));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].first, engine::LogLevel::Info);
    EXPECT_NE(log.Lines()[0].second.find(file.string()), std::string::npos);
  }
  EXPECT_EQ(ReadOr(file), stored);

  // The whole session bus ends under a live delivery: the game plays on (GLib's shared
  // connection would end the process by default) and falls back to the file.
  service = std::make_unique<FakeNotificationService>(bus.Address());
  ASSERT_TRUE(service->Ready());
  auto again = LibnotifyDelivery::Connect(kProduct, kIcon);
  ASSERT_TRUE(again) << again.message();
  store.StartDelivery(rt().hooks(), std::move(*again));
  bus.Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(FramesUntil([&] { return !store.Delivering(); }));
  EXPECT_EQ(store.ScheduledEntries().size(), 1u);
}

}  // namespace
}  // namespace kits::native
