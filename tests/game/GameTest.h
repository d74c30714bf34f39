// A runtime on the manual clock with a fresh data folder and the packaged assets, for game tests.
// It boots in the game's own steps: the components are registered when the runtime is made, and a
// test that wants the rest (settings, game state, save) calls CompleteBoot when it is ready.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWorld.h"
#include "game/GameBoot.h"
#include "game/config/VarnSettings.h"

namespace chainline_test {

inline std::filesystem::path FreshFolder(const std::string& stem) {
  static std::mt19937_64 gen{std::random_device{}()};
  auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(gen()));
  std::filesystem::create_directories(dir);
  return dir;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeRuntime(); }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(data_);
    if (!assets_.empty()) std::filesystem::remove_all(assets_);
  }

  // assets: empty for the packaged assets, or a folder the test fills. dataDir: empty for the
  // fixture's fresh data folder.
  // presented: false for a runtime nobody watches, as batch runs make.
  void MakeRuntime(std::filesystem::path assets = {}, std::filesystem::path dataDir = {},
                   bool presented = true) {
    runtime_.reset();
    if (data_.empty()) data_ = FreshFolder("chainline-data");
    engine::RuntimeOptions options = TorvelInteractive::GameRuntimeOptions(
        assets.empty() ? std::filesystem::path(CHAINLINE_BUILD_ASSETS) : assets,
        dataDir.empty() ? data_ : dataDir);
    options.presented = presented;
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
    TorvelInteractive::RegisterGame(*runtime_);
  }
  // The start-up steps after the registration, as the executable runs them.
  TorvelInteractive::GameBootReport CompleteBoot() {
    TorvelInteractive::ApplyProjectSettings(*runtime_);
    auto boot = TorvelInteractive::StartGameState(*runtime_);
    EXPECT_TRUE(boot) << (boot ? "" : boot.message());
    return boot ? *boot : TorvelInteractive::GameBootReport{};
  }
  // A scratch assets folder with Resources/ and Scenes/.
  std::filesystem::path ScratchAssets() {
    if (assets_.empty()) assets_ = FreshFolder("chainline-assets");
    std::filesystem::create_directories(assets_ / "Resources");
    std::filesystem::create_directories(assets_ / "Scenes");
    return assets_;
  }
  void WriteAsset(const std::string& relative, const std::string& text) {
    auto path = ScratchAssets() / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(engine::files::WriteAtomically(path, text));
  }

  // The project's log switch on and the project values in force, so the log operations write.
  static void SwitchLogsOn() {
    using TorvelInteractive::Varn::Settings::VarnSettings;
    VarnSettings::Instance().EnableLogs = true;
    VarnSettings::OverrideSharedData();
  }

  engine::Runtime& rt() { return *runtime_; }
  // One key of the menus (arrow, Tab, Enter), then a frame to act on it.
  void PressMenuKey(engine::MenuAction action) {
    rt().input().PushMenuAction(action);
    rt().Frame();
  }
  // The path of the widget the focus shows on, "" when it shows nowhere.
  static std::string FocusedPath() {
    const engine::FocusNavigator& focus = engine::UiWorld::Instance().Focus();
    return focus.Shown() && focus.Focus() ? focus.Focus()->gameObject().Path() : "";
  }
  const std::filesystem::path& data() const { return data_; }
  // The house-ad media cache, "cache" inside the data folder unless a test says otherwise.
  const std::filesystem::path& cache() const { return runtime_->application().CachePath(); }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::filesystem::path data_;
  std::filesystem::path assets_;
};

}  // namespace chainline_test
