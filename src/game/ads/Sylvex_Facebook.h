// Starts the Facebook SDK for the mediation wrapper and reports app activations. While the SDK's
// own screens cover the game, the game is slowed, and given back its time scale afterwards.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Sylvex {

class Sylvex_Facebook final : public engine::Component {
 public:
  static constexpr double kHiddenTimeScale = 0.0001;
  static constexpr const char* kInitFailed = "Failed to Initialize the Facebook SDK";

  void InitCallback();
  void OnHideUnity(bool gameShown);

 protected:
  void Awake() override;

 private:
  bool hidden_ = false;
  double replaced_time_scale_ = 1;
};

}  // namespace TorvelInteractive::Sylvex
