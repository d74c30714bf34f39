// A runtime on the manual clock (60 frames per second) with a fresh data folder, for tween tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Runtime.h"

namespace kits::tween {

class TweenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "chainline-tween-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    engine::RuntimeOptions options;
    options.dataDir = folder_;
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
  }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(folder_);
  }

  engine::Runtime& rt() { return *runtime_; }
  engine::GameObject& Make(const std::string& name, engine::Vec3 position = {}) {
    engine::GameObject& object = rt().CreateObject(name);
    object.transform().SetPosition(position);
    return object;
  }
  // Frames of 1/60 s covering `seconds`.
  void Run(double seconds) { rt().RunFrames(std::llround(seconds * 60)); }
  // Frames until `seconds` of game time since the start (at time scale 1).
  void RunTo(double seconds) { Run(seconds - rt().time().GameTime()); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace kits::tween
