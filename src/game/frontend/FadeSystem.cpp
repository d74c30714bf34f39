#include "game/frontend/FadeSystem.h"

#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"

namespace TorvelInteractive::Varn::Generic {

void FadeSystem::OnEnable() {
  const engine::InstanceClaim claim = ClaimInstance();
  if (claim == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  if (claim == engine::InstanceClaim::Held) return;  // re-enabled: already set up
  InitializeFade();
  runtime().objects().DontDestroyOnLoad(gameObject());
}

void FadeSystem::InitializeFade() {
  using Shared::Orientation;
  const char* path = nullptr;
  switch (Settings::VarnSettings::Instance().ProjectOrientation) {
    case Orientation::Landscape:
      path = "TorvelInteractive/FadeSystem/Fader (Landscape)";
      break;
    case Orientation::Portrait:
      path = "TorvelInteractive/FadeSystem/Fader (Portrait)";
      break;
  }
  if (path) runtime().objects().Instantiate(path, &gameObject());
  fadeAnim =
      engine::Ref<engine::Animator>(gameObject().GetComponentInChildren<engine::Animator>(true));
}

void FadeSystem::StartFadeOut() {
  if (auto* anim = fadeAnim.Get()) anim->SetTrigger("FadeOut");
  OnSceneLoaded.Add<&FadeSystem::OnLoadSceneCompleted>(this);
}

void FadeSystem::LoadScene(std::string sceneName) {
  SceneName = std::move(sceneName);
  StartFadeOut();
}

void FadeSystem::LoadScene(engine::GameObject* ObjectToHide, engine::GameObject* ObjectToShow) {
  hideObj = engine::Ref<engine::GameObject>(ObjectToHide);
  showObj = engine::Ref<engine::GameObject>(ObjectToShow);
  StartFadeOut();
}

void FadeSystem::OnLoadSceneCompleted() {
  if (auto* hide = hideObj.Get()) hide->SetActive(false);
  if (auto* show = showObj.Get()) show->SetActive(true);
  if (!SceneName.empty()) runtime().scenes().LoadScene(SceneName);
  OnSceneLoaded.Remove<&FadeSystem::OnLoadSceneCompleted>(this);
  SceneName.clear();
  if (auto* anim = fadeAnim.Get()) anim->SetTrigger("FadeIn");
}

}  // namespace TorvelInteractive::Varn::Generic
