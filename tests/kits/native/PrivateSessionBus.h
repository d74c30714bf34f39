// A session bus of the test's own (dbus-daemon in a temporary folder) and a small notification
// service on it that records every Notify call, so desktop notifications are tested without a
// desktop.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chainline_test {

class PrivateSessionBus {
 public:
  // Starts dbus-daemon listening in `folder`; Address() is empty when it could not start, and
  // Problem() says why.
  explicit PrivateSessionBus(const std::filesystem::path& folder);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  static bool DaemonInstalled();
  const std::string& Address() const { return address_; }
  const std::string& Problem() const { return problem_; }
  // Ends the daemon now, as a desktop session that goes away.
  void Stop();

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string problem_;
};

// org.freedesktop.Notifications on the bus at `address`, answering from a thread of its own.
class FakeNotificationService {
 public:
  static constexpr const char* kServerName = "chainline-test-notifier";

  struct Notify {
    std::string appName;
    std::uint32_t replacesId = 0;
    std::string appIcon;
    std::string summary;
    std::string body;
    std::string desktopEntry;  // the hint of that name, if sent
    std::uint32_t answeredId = 0;
  };

  // Returns once the service owns its name, or Ready() is false.
  explicit FakeNotificationService(const std::string& address);
  ~FakeNotificationService();
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;

  bool Ready() const { return ready_; }
  std::vector<Notify> Calls() const;

  struct State;  // GLib's side, in the source

 private:
  std::unique_ptr<State> state_;
  std::thread thread_;
  bool ready_ = false;
};

}  // namespace chainline_test
