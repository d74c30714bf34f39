// A short notice that takes itself away after some seconds of real time (the game's time may be
// slowed under it, by the store or a pause).
#pragma once

#include "engine/Component.h"

namespace kits::native::modal {

class ModalNotice final : public engine::Component {
 public:
  explicit ModalNotice(double seconds) : seconds_(seconds) {}

 protected:
  void Start() override;

 private:
  engine::Routine Dismiss(double seconds);
  double seconds_;
};

}  // namespace kits::native::modal
