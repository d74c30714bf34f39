// The store's rate-this-app prompt. The windowed form draws it; the scripted form (the default)
// counts the requests.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Services.h"

namespace kits::native {

class ReviewPrompt : public engine::Service<ReviewPrompt> {
 public:
  virtual ~ReviewPrompt() = default;
  virtual void RequestReview() = 0;

  static std::unique_ptr<ReviewPrompt> CreateDefault(engine::Runtime& runtime);
};

class ScriptedReviewPrompt final : public ReviewPrompt {
 public:
  void RequestReview() override { ++requests_; }
  std::int64_t Requests() const { return requests_; }

 private:
  std::int64_t requests_ = 0;
};

inline std::unique_ptr<ReviewPrompt> ReviewPrompt::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedReviewPrompt>();
}

}  // namespace kits::native
