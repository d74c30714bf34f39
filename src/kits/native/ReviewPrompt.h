// The store's rate-this-app prompt. Every request is recorded; the windowed form draws it.
#pragma once

#include <cstdint>

namespace kits::native {

class ReviewPrompt {
 public:
  static ReviewPrompt& Instance();
  void RequestReview() { ++requests_; }
  std::int64_t Requests() const { return requests_; }

 private:
  std::int64_t requests_ = 0;
};

}  // namespace kits::native
