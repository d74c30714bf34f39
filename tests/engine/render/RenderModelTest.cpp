/*
 * Checks how long a particle effect counts as playing and that render components can be made by
 * name, in a runtime without a window or assets. Each test gets its own runtime over a temporary
 * directory that is removed afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"

namespace {

class RenderModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "chainline-render-test";
    engine::RuntimeOptions options;
    options.dataDir = dir_;
    options.assets = dir_ / "assets";  // nothing is loaded
    rt_ = std::make_unique<engine::Runtime>(std::move(options));
  }
  void TearDown() override {
    // The runtime goes first, so that it is no longer using the directory when that is removed.
    rt_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(RenderModelTest, ParticlesPlayForTheirDurationInGameTime) {
  auto& fx = rt_->objects().CreateObject("Fx").AddComponent<engine::ParticleSystem>();
  fx.duration = 0.5f;
  EXPECT_FALSE(fx.IsPlaying());
  fx.Play();
  // At 60 frames a second, 20 frames are 0.33 s of the 0.5 s. The 12 after the pause bring it to
  // 0.53 s, provided the 100 frozen frames add nothing.
  rt_->RunFrames(20);
  EXPECT_TRUE(fx.IsPlaying());
  rt_->time().SetTimeScale(0);
  rt_->RunFrames(100);
  EXPECT_TRUE(fx.IsPlaying());  // frozen with the game
  rt_->time().SetTimeScale(1);
  rt_->RunFrames(12);
  EXPECT_FALSE(fx.IsPlaying());
  fx.loop = true;
  fx.Play();
  rt_->RunFrames(120);
  EXPECT_TRUE(fx.IsPlaying());
  fx.gameObject().SetActive(false);  // hiding the effect stops it
  EXPECT_FALSE(fx.IsPlaying());
  // Counts the two calls to Play; the repeats of the looping effect are not counted.
  EXPECT_EQ(fx.PlayCount(), 2);
}

TEST_F(RenderModelTest, ComponentsLoadByName) {
  for (const char* type : {"ParticleSystem", "TextMesh", "MeshRenderer"})
    EXPECT_TRUE(rt_->registry().Has(type)) << type;
}

}  // namespace
