// The store's rate-this-app prompt. Both forms count the requests; the windowed form also shows
// a short notice, the scripted form (the default) nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Services.h"

namespace kits::native {

class ReviewPrompt : public engine::Service<ReviewPrompt> {
 public:
  virtual ~ReviewPrompt() = default;
  void RequestReview() {
    ++requests_;
    Show();
  }
  std::int64_t Requests() const { return requests_; }

  static std::unique_ptr<ReviewPrompt> CreateDefault(engine::Runtime& runtime);

 protected:
  virtual void Show() = 0;

 private:
  std::int64_t requests_ = 0;
};

class ScriptedReviewPrompt final : public ReviewPrompt {
 protected:
  void Show() override {}
};

inline std::unique_ptr<ReviewPrompt> ReviewPrompt::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedReviewPrompt>();
}

}  // namespace kits::native
