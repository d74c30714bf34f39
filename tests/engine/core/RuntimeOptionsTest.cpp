// The embedding program gives the runtime its facts and folders; the engine supplies none.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

using chainline_test::TempFolderTest;

class RuntimeOptionsTest : public TempFolderTest {
 protected:
  // Complete options with both folders under the test's temporary folder. Tests start from these
  // and spoil one field at a time.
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
    // Built afresh in each round, so just one folder is empty and the message can only be about
    // that one.
    RuntimeOptions options = Options();
    (missing == "assets" ? options.assets : options.dataDir).clear();
    try {
      Runtime runtime(std::move(options));
      ADD_FAILURE() << "a runtime was made without " << missing;
    } catch (const std::invalid_argument& e) {
      // The message has to contain the option's field name, so that the embedding program can tell
      // which folder it left out. An exception of another type is not caught here and fails the
      // test.
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
  }
  Runtime afterwards(Options());  // a refused runtime leaves none behind
}

// What is only drawn takes its randomness from a stream of its own: drawing from it, or not,
// leaves the simulation's stream as the seed makes it, and the seed still fixes both.
TEST_F(RuntimeOptionsTest, PresentationDrawsNeverMoveTheSimulationsRandomStream) {
  auto draws = [](RandomGenerator& random) {
    std::vector<int> values;
    for (int i = 0; i < 16; ++i) values.push_back(random.Range(0, 1 << 30));
    return values;
  };
  std::vector<int> simulation, presentation;
  for (int presentationDraws : {0, 7}) {
    RuntimeOptions options = Options();
    options.seed = 7;
    Runtime runtime(std::move(options));
    std::vector<int> shaken;
    for (int i = 0; i < presentationDraws; ++i)
      shaken.push_back(runtime.presentationRandom().Range(0, 1 << 30));
    const std::vector<int> drawn = draws(runtime.random());
    if (simulation.empty()) {
      simulation = drawn;
      presentation = draws(runtime.presentationRandom());
      continue;
    }
    EXPECT_EQ(drawn, simulation);
    EXPECT_EQ(shaken, std::vector<int>(presentation.begin(), presentation.begin() + 7));
    EXPECT_NE(shaken, std::vector<int>(simulation.begin(), simulation.begin() + 7));
  }
}

}  // namespace
}  // namespace engine
