// The persistent scene fader: covers panel switches and scene loads with the fader template's
// fade-out, swaps or loads under the cover, then fades back in. One per process.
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
  engine::Ref<engine::Animator> fadeAnim;
  std::string SceneName;
  engine::Ref<engine::GameObject> hideObj;
  engine::Ref<engine::GameObject> showObj;
  // Raised when the fade-out has covered the screen.
  engine::Event<> OnSceneLoaded;

  void LoadScene(std::string sceneName);
  void LoadScene(engine::GameObject* ObjectToHide, engine::GameObject* ObjectToShow);
  void OnLoadSceneCompleted();
  void InitializeFade();

 protected:
  void OnEnable() override;

 private:
  void StartFadeOut();
};

}  // namespace TorvelInteractive::Varn::Generic
