/*
 * Fills a ComponentRegistry in one call, pairing C++ component types with the text names they are
 * looked up by. The list covers layout and widgets first, then sound, video, animation, physics
 * and rendering.
 */
#include "engine/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/BackButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FirstFocus.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRole.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

// The string literals are a contract with the data files, independent of the C++ class names:
// renaming a class changes nothing for existing data, while editing a literal orphans files that
// still use the old name. A new component type needs its own line here before data can name it.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<Text>("Text");
  registry.Register<Image>("Image");
  registry.Register<RawImage>("RawImage");
  registry.Register<Button>("Button");
  registry.Register<Slider>("Slider");
  registry.Register<UiRole>("UiRole");
  registry.Register<FirstFocus>("FirstFocus");
  registry.Register<BackButton>("BackButton");
  registry.Register<KeepClear>("KeepClear");
  registry.Register<AudioSource>("AudioSource");
  registry.Register<VideoPlayer>("VideoPlayer");
  registry.Register<Animator>("Animator");
  // Physics types are added by their own function, so their names do not appear in this list.
  RegisterPhysicsComponents(registry);
  registry.Register<ParticleSystem>("ParticleSystem");
  registry.Register<TextMesh>("TextMesh");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<Camera>("Camera");
  registry.Register<FrameRateCounter>("FrameRateCounter");
}

}  // namespace engine
