// The device's share sheet for a text. The scripted form (the default) records every text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace kits::native {

class ShareSheet : public engine::Service<ShareSheet> {
 public:
  virtual ~ShareSheet() = default;
  virtual void ShareText(std::string text) = 0;

  static std::unique_ptr<ShareSheet> CreateDefault(engine::Runtime& runtime);
};

class ScriptedShareSheet final : public ShareSheet {
 public:
  void ShareText(std::string text) override { shared_.push_back(std::move(text)); }
  const std::vector<std::string>& Shared() const { return shared_; }

 private:
  std::vector<std::string> shared_;
};

inline std::unique_ptr<ShareSheet> ShareSheet::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedShareSheet>();
}

}  // namespace kits::native
