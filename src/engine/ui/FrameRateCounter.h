// An on-screen frame-rate counter: counts frames over real time and writes the rate to the Text
// on its object (or the first one below it) every `updateInterval` seconds. Off hides the text
// and stops counting.
#pragma once

#include "engine/Component.h"
#include "engine/EnumNames.h"

namespace engine {

class Text;

enum class FrameRateCounterMode { Off, Normal, Detailed };

template <>
struct EnumNames<FrameRateCounterMode> {
  using E = FrameRateCounterMode;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"Off", E::Off},
      {"Normal", E::Normal},      // "60 FPS"
      {"Detailed", E::Detailed},  // "60 FPS 16.7 ms"
  }};
};

class FrameRateCounter : public Component {
 public:
  float updateInterval = 0.5f;  // seconds of real time between readings

  FrameRateCounterMode Mode() const { return mode_; }
  void SetMode(FrameRateCounterMode mode);
  // Frames per second over the last reading; 0 before the first.
  double FramesPerSecond() const { return frames_per_second_; }

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  Text* Display();
  void Show();
  void Restart();

  FrameRateCounterMode mode_ = FrameRateCounterMode::Normal;
  Text* text_ = nullptr;  // found on first use
  int frames_ = 0;
  double window_start_ = 0;
  double frames_per_second_ = 0;
};

}  // namespace engine
