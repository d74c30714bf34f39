// The device's vibration motor. The default form counts the requests; there is nothing to shake.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Services.h"

namespace kits::native {

class Vibration : public engine::Service<Vibration> {
 public:
  virtual ~Vibration() = default;
  virtual void Vibrate() = 0;

  static std::unique_ptr<Vibration> CreateDefault(engine::Runtime& runtime);
};

class CountingVibration final : public Vibration {
 public:
  void Vibrate() override { ++count_; }
  std::int64_t Count() const { return count_; }

 private:
  std::int64_t count_ = 0;
};

inline std::unique_ptr<Vibration> Vibration::CreateDefault(engine::Runtime&) {
  return std::make_unique<CountingVibration>();
}

}  // namespace kits::native
