// A runtime on the manual clock with a fresh data folder and the packaged assets, for game tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameComponents.h"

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

  // assets: empty for the packaged assets, or a folder the test fills.
  void MakeRuntime(std::filesystem::path assets = {}) {
    runtime_.reset();
    if (data_.empty()) data_ = FreshFolder("chainline-data");
    engine::RuntimeOptions options;
    options.dataDir = data_;
    options.assets = assets;
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
    TorvelInteractive::RegisterGameComponents(runtime_->registry());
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

  engine::Runtime& rt() { return *runtime_; }
  const std::filesystem::path& data() const { return data_; }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
  std::filesystem::path data_;
  std::filesystem::path assets_;
};

}  // namespace chainline_test
