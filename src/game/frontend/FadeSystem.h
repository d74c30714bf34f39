// The persistent scene fader: covers panel switches and scene loads with the fader template's
// fade-out, swaps or loads under the cover, then fades back in. One per process.
//
// One request at a time: a request made while the screen is being covered is refused (false), so
// a swap or load asked for under one cover is never overwritten by a later one. Without a fader
// animator the swap or load happens at once, and a cover that is not reported within
// kCoverTimeout seconds of real time completes anyway, with a warning.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Instance.h"
#include "engine/animation/Animator.h"

namespace TorvelInteractive::Varn::Generic {

// FadeSystem::Instance() is the live fade system, or nullptr.
class FadeSystem final : public engine::Component, public engine::ComponentInstance<FadeSystem> {
 public:
  static constexpr double kCoverTimeout = 3.0;

  engine::Ref<engine::Animator> fadeAnim;
  std::string SceneName;
  engine::Ref<engine::GameObject> hideObj;
  engine::Ref<engine::GameObject> showObj;

 private:
  engine::Event<> scene_loaded_;

 public:
  // Raised when the fade-out has covered the screen.
  engine::Sink<> OnSceneLoaded{scene_loaded_};
  // The fader's animation reports the cover.
  void ReportCovered() { scene_loaded_.Raise(); }

  // False, with nothing changed, while an earlier request is still covering the screen.
  bool LoadScene(std::string sceneName);
  bool LoadScene(engine::GameObject* ObjectToHide, engine::GameObject* ObjectToShow);
  void OnLoadSceneCompleted();
  void InitializeFade();
  // A request is waiting for the screen to be covered.
  bool Covering() const { return covering_; }

 protected:
  void OnEnable() override;

 private:
  bool BeginRequest();
  void StartFadeOut();
  engine::Routine CoverWatch(int request);

  bool covering_ = false;
  int request_ = 0;
  engine::Connection cover_waited_;  // while a request waits for the cover
};

}  // namespace TorvelInteractive::Varn::Generic
