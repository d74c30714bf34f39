// A runtime on the manual clock (60 frames per second) in fresh temporary folders, for tween tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace kits::tween {

class TweenFixture : public chainline_test::RuntimeTest {
 protected:
  engine::GameObject& Make(const std::string& name, engine::Vec3 position = {}) {
    engine::GameObject& object = rt().objects().CreateObject(name);
    object.transform().SetPosition(position);
    return object;
  }
  // Frames of 1/60 s covering `seconds`.
  void Run(double seconds) { rt().RunFrames(std::llround(seconds * 60)); }
  // Frames until `seconds` of game time since the start (at time scale 1).
  void RunTo(double seconds) { Run(seconds - rt().time().GameTime()); }
};

}  // namespace kits::tween
