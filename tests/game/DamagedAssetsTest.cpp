// The packaged assets with one file damaged, as a bad install or a failing disk leaves them: the
// game names the file and goes on, it never aborts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/gameplay/Autoplay.h"

namespace {

namespace fs = std::filesystem;
using chainline_test::GameTest;

class DamagedAssetsTest : public GameTest {
 protected:
  // A copy of the packaged assets with `find` replaced by `replace` in one file.
  fs::path Damage(const std::string& relative, const std::string& find,
                  const std::string& replace) {
    const fs::path assets = ScratchAssets();
    fs::copy(CHAINLINE_BUILD_ASSETS, assets,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path file = assets / relative;
    std::string text = engine::files::ReadText(file).value();
    const auto at = text.find(find);
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    EXPECT_TRUE(engine::files::WriteAtomically(file, text));
    MakeRuntime(assets);
    return file;
  }
};

TEST_F(DamagedAssetsTest, ABrokenRaceSceneIsANamedErrorAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* find;
    const char* replace;
  };
  const Case cases[] = {
      {"number past the double range", R"("position": [-5, 3, -8])",
       R"("position": [-5, 1e999, -8])"},
      {"number past the float range", R"("position": [-5, 3, -8])",
       R"("position": [-5, 1e300, -8])"},
      {"cut short", R"("objects": [)", R"("objects": [{)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Damage("Scenes/GamePlay.json", c.find, c.replace);
    engine::LogCapture log;
    rt().scenes().LoadScene("GamePlay");
    rt().RunFrames(3);
    EXPECT_NE(rt().scenes().ActiveSceneName(), "GamePlay");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file.string())) << c.name;

    // The autoplay demo, as `make play` runs it, reports the scene instead of crashing.
    TorvelInteractive::Varn::GamePlay::Autoplay autoplay(
        rt(), TorvelInteractive::Varn::GamePlay::AutoplayPolicy::Hold);
    EXPECT_FALSE(autoplay.Prepare());
  }
}

TEST_F(DamagedAssetsTest, ASettingsRecordPastTheDoubleRangeGivesTheDefaultsWithAWarning) {
  const fs::path file = Damage("Resources/TorvelInteractive/Varn/VarnSettings.json",
                               R"("FadeSpeed": )", R"("FadeSpeed": 1e999, "Unused": )");
  engine::LogCapture log;
  const auto& settings = TorvelInteractive::Varn::Settings::VarnSettings::Instance();
  EXPECT_FLOAT_EQ(settings.FadeSpeed, 1.5f);
  EXPECT_EQ(settings.ProjectID, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file.string()));
}

}  // namespace
