// The Facebook SDK's client: initialisation with a completion callback and a game-visibility
// callback, the initialised query and app activations. Every call it acts on is recorded through
// the analytics sink (event "facebook", like GameAnalytics' events in "analytics.jsonl").
#pragma once

#include <functional>

#include "engine/Instance.h"

namespace kits::analytics {

// The client of the live runtime is FacebookSdk::Instance().
class FacebookSdk : public engine::SingleInstance<FacebookSdk> {
 public:
  using InitComplete = std::function<void()>;
  // Called when the SDK's own screens cover (false) or uncover (true) the game.
  using Visibility = std::function<void(bool gameShown)>;

  // Initialises and calls `complete` at once, on the caller's thread (the main thread), whether
  // or not it succeeded: the callback asks IsInitialized. A second call only calls `complete`.
  void Init(InitComplete complete, Visibility visibility = {});
  bool IsInitialized() const { return initialized_; }
  // Reports an app activation; ignored (with a warning) before initialisation.
  void ActivateApp();

  // The SDK's screens cover or uncover the game: calls the visibility callback, if any.
  void SetGameShown(bool shown);
  // Makes the next initialisations fail, as without the app id or the SDK's service.
  void SetInitializationFails(bool fails) { fails_ = fails; }

 private:
  void Record(const char* status);

  bool initialized_ = false;
  bool fails_ = false;
  Visibility visibility_;
};

}  // namespace kits::analytics
