// The persistent scene fader. It covers panel switches and scene loads with a fade-out and
// fade-in; the fade cycle builds on the fields below.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"

namespace TorvelInteractive::Varn::Generic {

class FadeSystem final : public engine::Component {
 public:
  std::string SceneName;
  engine::Ref<engine::GameObject> hideObj;
  engine::Ref<engine::GameObject> showObj;
  engine::Event<> OnSceneLoaded;
};

}  // namespace TorvelInteractive::Varn::Generic
