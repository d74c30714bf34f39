/*
 * Runs each panel switch or scene load as one cycle: store the target, start the fade-out, switch,
 * fade in. The two LoadScene overloads fill either SceneName or the hide and show references, and
 * StartFadeOut then waits for the cover. The animation's report, the CoverWatch timeout and a
 * missing or inactive animator all lead to OnLoadSceneCompleted, which does the switch and clears
 * the request so that the next one is accepted.
 */
#include "game/frontend/FadeSystem.h"

#include "engine/Log.h"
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
  // The fader hangs under this object, so it outlives a scene load too and is still there for the
  // fade-in.
  runtime().objects().DontDestroyOnLoad(gameObject());
}

void FadeSystem::InitializeFade() {
  using Shared::Orientation;
  const char* path = nullptr;
  const Orientation orientation = Settings::VarnSettings::Instance().ProjectOrientation;
  switch (orientation) {
    case Orientation::Landscape:
      path = "TorvelInteractive/FadeSystem/Fader (Landscape)";
      break;
    case Orientation::Portrait:
      path = "TorvelInteractive/FadeSystem/Fader (Portrait)";
      break;
  }
  if (path)
    runtime().objects().Instantiate(path, &gameObject());
  else
    engine::Log::Warning("FadeSystem: no fader for the orientation " +
                         std::to_string(static_cast<int>(orientation)) +
                         "; scenes and panels switch without a fade");
  fadeAnim =
      engine::Ref<engine::Animator>(gameObject().GetComponentInChildren<engine::Animator>(true));
}

bool FadeSystem::BeginRequest() {
  if (covering_) {
    engine::Log::Warning("FadeSystem: a fade is already covering the screen; request ignored");
    return false;
  }
  return true;
}

bool FadeSystem::LoadScene(std::string sceneName) {
  if (!BeginRequest()) return false;
  SceneName = std::move(sceneName);
  StartFadeOut();
  return true;
}

bool FadeSystem::LoadScene(engine::GameObject* ObjectToHide, engine::GameObject* ObjectToShow) {
  if (!BeginRequest()) return false;
  hideObj = engine::Ref<engine::GameObject>(ObjectToHide);
  showObj = engine::Ref<engine::GameObject>(ObjectToShow);
  StartFadeOut();
  return true;
}

void FadeSystem::StartFadeOut() {
  covering_ = true;
  // Connected per request and dropped on completion, so a cover reported while nothing waits
  // switches nothing.
  if (!cover_waited_.Connected())
    cover_waited_ = OnSceneLoaded.Connect<&FadeSystem::OnLoadSceneCompleted>(this);
  auto* anim = fadeAnim.Get();
  if (!anim || !anim->IsActiveAndEnabled()) {
    OnLoadSceneCompleted();  // nothing would ever report the cover
    return;
  }
  anim->SetTrigger("FadeOut");
  StartRoutine(CoverWatch(++request_));
}

// The fader's animation event is set-up data; a fade that never reports its cover must not
// strand the game behind it.
engine::Routine FadeSystem::CoverWatch(int request) {
  co_await engine::WaitRealtime(kCoverTimeout);
  // The number tells this cycle from a later one: the first watch holds 1, completion makes
  // request_ 2, and the next request's watch holds 3. If the first watch wakes during that
  // request, covering_ is true again but 1 differs from 3, so it stops.
  if (!covering_ || request != request_) co_return;
  engine::Log::Warning("FadeSystem: the fade-out did not report its cover; switching anyway");
  OnLoadSceneCompleted();
}

void FadeSystem::OnLoadSceneCompleted() {
  if (auto* hide = hideObj.Get()) hide->SetActive(false);
  if (auto* show = showObj.Get()) show->SetActive(true);
  if (!SceneName.empty()) runtime().scenes().LoadScene(SceneName);
  cover_waited_.Disconnect();
  // The targets are emptied because both kinds of request end here: a scene name left over would
  // be loaded again by the next panel switch.
  SceneName.clear();
  hideObj.Reset();
  showObj.Reset();
  // Lowered after the targets are cleared: a request accepted during the switch would have its own
  // targets wiped.
  covering_ = false;
  ++request_;  // the watch of this cycle stands down
  if (auto* anim = fadeAnim.Get()) anim->SetTrigger("FadeIn");
}

}  // namespace TorvelInteractive::Varn::Generic
