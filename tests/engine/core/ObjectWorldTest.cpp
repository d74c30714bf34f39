#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

class ObjectWorldTest : public chainline_test::RuntimeTest {};

// Tools and loaders build and inspect objects before any frame runs; only destruction waits for
// the end of a frame.
TEST_F(ObjectWorldTest, MakesFindsAndKeepsObjectsBeforeAnyFrame) {
  ObjectWorld& objects = rt().objects();
  GameObject& parent = objects.CreateObject("Parent");
  GameObject& child = objects.CreateObject("Child", &parent);
  child.SetTag("Marker");
  EXPECT_EQ(objects.Find("Parent/Child"), &child);
  EXPECT_EQ(objects.FindWithTag("Marker"), &child);

  objects.DontDestroyOnLoad(child);  // takes its whole hierarchy along
  SceneDirector& scenes = rt().scenes();
  ASSERT_EQ(scenes.KeptAcrossLoads().Roots().size(), 1u);
  EXPECT_EQ(scenes.KeptAcrossLoads().Roots()[0].get(), &parent);
  EXPECT_TRUE(scenes.ActiveScene().Roots().empty());

  objects.Destroy(&parent);
  EXPECT_TRUE(child.Destroyed());
  EXPECT_EQ(objects.Find("Parent/Child"), &child) << "gone only at the end of a frame";
  // A tag names what takes part in the game, and a marked object no longer does.
  EXPECT_EQ(objects.FindWithTag("Marker"), nullptr);
  EXPECT_TRUE(objects.FindObjectsWithTag("Marker").empty());
  rt().Frame();
  EXPECT_EQ(objects.Find("Parent/Child"), nullptr);
  EXPECT_TRUE(scenes.KeptAcrossLoads().Roots().empty());
}

}  // namespace
}  // namespace engine
