/*
 * Measures the frame rate over a window of real time. Update counts frames until the window is
 * long enough, then stores the rate, writes it to the text and starts a new window. The mode
 * decides whether counting runs and how the line is formatted.
 */
#include "engine/ui/FrameRateCounter.h"

#include <cstdio>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

namespace engine {

Text* FrameRateCounter::Display() {
  // A search that finds nothing is repeated at the next call, so a Text added later is still
  // picked up.
  if (!text_) text_ = gameObject().GetComponentInChildren<Text>(true);
  return text_;
}

void FrameRateCounter::SetMode(FrameRateCounterMode mode) {
  mode_ = mode;
  if (Text* text = Display()) text->SetEnabled(mode_ != FrameRateCounterMode::Off);
  Restart();
}

void FrameRateCounter::VisitFields(FieldVisitor& v) {
  v.Field("updateInterval", updateInterval);
  v.Field("mode", mode_);
}

void FrameRateCounter::Start() {
  // Passing the stored mode through SetMode sets the text's visibility to match and opens the
  // first window now.
  SetMode(mode_);
}

void FrameRateCounter::Restart() {
  frames_ = 0;
  window_start_ = time().RealTime();
}

void FrameRateCounter::Update() {
  if (mode_ == FrameRateCounterMode::Off) return;
  const double elapsed = time().RealTime() - window_start_;
  if (elapsed <= 0) return;  // the frame the reading started in belongs to the last one
  ++frames_;
  if (!Time::Reached(elapsed, updateInterval)) return;
  // Divides by the time that really passed, not by updateInterval: 30 frames in 0.52 s read as
  // 57.7, not 60.
  frames_per_second_ = frames_ / elapsed;
  Show();
  Restart();
}

void FrameRateCounter::Show() {
  if (!Display()) return;
  char line[48];
  if (mode_ == FrameRateCounterMode::Detailed)
    std::snprintf(line, sizeof line, "%.0f FPS %.1f ms", frames_per_second_,
                  1000.0 / frames_per_second_);
  else
    std::snprintf(line, sizeof line, "%.0f FPS", frames_per_second_);
  text_->text.assign(line);  // within the string's room: no allocation per reading
}

}  // namespace engine
