// Facts about the running application and the requests it makes of the platform.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Application {
 public:
  // The product's name and version are the embedding program's; the engine has none of its own.
  // An empty cache path means the folder "cache" inside the data folder.
  explicit Application(std::filesystem::path persistentDataPath, std::string productName = {},
                       std::string version = {}, std::filesystem::path cachePath = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  std::string_view ProductName() const { return product_name_; }
  std::string_view Version() const { return version_; }
  std::string_view Platform() const { return "Linux"; }
  const std::filesystem::path& PersistentDataPath() const { return persistent_data_path_; }
  // Where files that can be fetched again are kept (downloaded media), apart from the data.
  const std::filesystem::path& CachePath() const { return cache_path_; }

  void Quit() { quit_requested_ = true; }
  bool QuitRequested() const { return quit_requested_; }

  // The platform's pause: the window layer reports the application going to the background
  // (minimised, focus lost) and coming back. OnApplicationPause is raised on a change only, with
  // true on the way out and false on the way back.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

 private:
  Event<bool> application_pause_;

 public:
  Sink<bool> OnApplicationPause{application_pause_};

  // Accepts http://, https:// and mailto: addresses and records them in OpenedURLs(); anything
  // else is refused with a warning. With the browser launch on, an accepted address is handed to
  // xdg-open as a single argument (no shell), without waiting; false if that can't be started.
  bool OpenURL(std::string_view url);
  const std::vector<std::string>& OpenedURLs() const { return opened_urls_; }
  // Off by default, so headless runs and tests only record.
  void SetLaunchBrowser(bool on) { launch_browser_ = on; }

 private:
  bool Launch(const std::string& url);
  void ReapFinished();

  std::filesystem::path persistent_data_path_;
  std::filesystem::path cache_path_;
  std::string product_name_;
  std::string version_;
  bool quit_requested_ = false;
  bool paused_ = false;
  bool launch_browser_ = false;
  std::vector<std::string> opened_urls_;
  std::vector<pid_t> launched_;  // browser launchers not yet reaped
};

}  // namespace engine
