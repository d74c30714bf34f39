// A test fixture with a runtime whose data and assets live in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/TempFolder.h"

namespace chainline_test {

// A test with a runtime keeping its data in folder()/data and reading assets from
// folder()/assets.
class RuntimeTest : public TempFolderTest {
 protected:
  void SetUp() override { MakeRuntime(); }
  // The runtime goes before the derived fixture's members, which its objects may still use.
  void TearDown() override { runtime_.reset(); }

  // Replaces the runtime with a fresh one on a manual clock of `frameSeconds` frames; `presented`
  // false for one that nobody watches (a batch run).
  void MakeRuntime(double frameSeconds = 1.0 / 60.0, bool presented = true) {
    runtime_.reset();  // one runtime at a time
    engine::RuntimeOptions options;
    options.presented = presented;
    options.dataDir = folder() / "data";
    options.assets = folder() / "assets";
    options.clock = std::make_unique<engine::ManualClock>(frameSeconds);
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
  }
  engine::Runtime& rt() { return *runtime_; }

  // The file for a resource path with the given extension under assets/Resources, its folders
  // made.
  std::filesystem::path ResourceFile(const std::string& resourcePath,
                                     const std::string& extension) const {
    const std::filesystem::path file =
        folder() / "assets" / "Resources" / (resourcePath + extension);
    std::filesystem::create_directories(file.parent_path());
    return file;
  }
  // Writes assets/Resources/<resourcePath>.json.
  std::filesystem::path PutResource(const std::string& resourcePath,
                                    const std::string& json) const {
    const std::filesystem::path file = ResourceFile(resourcePath, ".json");
    EXPECT_TRUE(engine::files::WriteAtomically(file, json)) << file;
    return file;
  }

 private:
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace chainline_test
