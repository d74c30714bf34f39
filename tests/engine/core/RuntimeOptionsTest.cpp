// The embedding program gives the runtime its facts and folders; the engine supplies none.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/Runtime.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

using chainline_test::TempFolderTest;

class RuntimeOptionsTest : public TempFolderTest {
 protected:
  RuntimeOptions Options() const {
    RuntimeOptions options;
    options.productName = "Some Game";
    options.version = "2.3.4";
    options.assets = folder() / "assets";
    options.dataDir = folder() / "data";
    return options;
  }
};

TEST_F(RuntimeOptionsTest, TheApplicationReportsWhatItWasGiven) {
  Runtime runtime(Options());
  EXPECT_EQ(runtime.application().ProductName(), "Some Game");
  EXPECT_EQ(runtime.application().Version(), "2.3.4");
  EXPECT_EQ(runtime.application().PersistentDataPath(), folder() / "data");
  EXPECT_EQ(runtime.resources().Root(), folder() / "assets");
}

// A run given only its data folder keeps its cache inside it; one given a cache folder uses it.
// Either is made when missing.
TEST_F(RuntimeOptionsTest, TheCacheFolderIsTheOneGivenElseInsideTheDataFolder) {
  {
    Runtime runtime(Options());
    EXPECT_EQ(runtime.application().CachePath(), folder() / "data" / "cache");
    EXPECT_TRUE(std::filesystem::is_directory(folder() / "data" / "cache"));
  }
  RuntimeOptions options = Options();
  options.cacheDir = folder() / "elsewhere" / "cache";
  Runtime runtime(std::move(options));
  EXPECT_EQ(runtime.application().CachePath(), folder() / "elsewhere" / "cache");
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "elsewhere" / "cache"));
}

TEST_F(RuntimeOptionsTest, AMissingFolderIsRefusedByName) {
  for (std::string missing : {"assets", "dataDir"}) {
    SCOPED_TRACE(missing);
    RuntimeOptions options = Options();
    (missing == "assets" ? options.assets : options.dataDir).clear();
    try {
      Runtime runtime(std::move(options));
      ADD_FAILURE() << "a runtime was made without " << missing;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
  }
  Runtime afterwards(Options());  // a refused runtime leaves none behind
}

}  // namespace
}  // namespace engine
