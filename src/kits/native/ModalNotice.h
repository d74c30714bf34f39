// A short notice that takes itself away after some seconds of real time on screen (the game's
// time may be slowed under it, by the store or a pause). Its box is placed by an engine::KeepClear
// beside it, so it never covers a button or an earlier notice; the seconds count only while the
// box shows, and a notice that finds no place for kLongestWait seconds goes unseen.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace kits::native::modal {

class ModalNotice final : public engine::Component {
 public:
  static constexpr double kLongestWait = 20;

  ModalNotice(double seconds, engine::GameObject& box) : seconds_(seconds), box_(&box) {}

 protected:
  void LateUpdate() override;

 private:
  double seconds_;
  double shown_ = 0;
  double waited_ = 0;
  engine::Ref<engine::GameObject> box_;
};

}  // namespace kits::native::modal
