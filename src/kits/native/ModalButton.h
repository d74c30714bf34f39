// The click of a button the native services made in code: it calls back while the button lives.
#pragma once

#include <functional>
#include <utility>

#include "engine/Component.h"

namespace kits::native::modal {

class ModalButton final : public engine::Component {
 public:
  explicit ModalButton(std::function<void()> pressed) : pressed_(std::move(pressed)) {}
  void Clicked();

 protected:
  void Awake() override;

 private:
  std::function<void()> pressed_;
};

}  // namespace kits::native::modal
