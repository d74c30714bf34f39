// A scene's own Facebook start: initialises the SDK and reports app activations, also when the
// application comes back from a pause.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Sylvex {

class FaceBookAnalytics final : public engine::Component {
 public:
  void InitCallback();
  void OnApplicationPause(bool paused);

 protected:
  void Awake() override;
};

}  // namespace TorvelInteractive::Sylvex
