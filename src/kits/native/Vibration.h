// The device's vibration motor. Every request is recorded; the windowed form has nothing to shake.
#pragma once

#include <cstdint>

namespace kits::native {

class Vibration {
 public:
  static Vibration& Instance();
  void Vibrate() { ++count_; }
  std::int64_t Count() const { return count_; }

 private:
  std::int64_t count_ = 0;
};

}  // namespace kits::native
