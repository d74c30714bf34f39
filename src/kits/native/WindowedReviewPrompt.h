// A desktop has no store review sheet: a short notice thanks the player instead.
#pragma once

#include "engine/Runtime.h"
#include "kits/native/ReviewPrompt.h"

namespace kits::native {

class WindowedReviewPrompt final : public ReviewPrompt {
 public:
  explicit WindowedReviewPrompt(engine::Runtime& runtime) : runtime_(runtime) {}

 protected:
  void Show() override;

 private:
  engine::Runtime& runtime_;
};

}  // namespace kits::native
