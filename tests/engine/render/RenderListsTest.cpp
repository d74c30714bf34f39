/*
 * Checks that drawable and audio components are in the world's lists exactly while they can be
 * seen or heard, and that custom mesh data is validated before renderers share it. The list tests
 * switch objects and components on and off and read RenderWorld and AudioPlayback after each
 * change. The mesh tests pass a valid triangle, damaged in one way at a time, to MeshData::Share,
 * then give one accepted result to two renderers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

class RenderListsTest : public chainline_test::RuntimeTest {};

template <class T>
bool Listed(const std::vector<T*>& list, const T& item) {
  // Compares addresses, so it finds this very component and not another one of the same type.
  return std::find(list.begin(), list.end(), &item) != list.end();
}

TEST_F(RenderListsTest, DrawablesAreListedExactlyWhileEnabledInAnActiveHierarchy) {
  RenderWorld& world = RenderWorld::Instance();
  GameObject& parent = rt().objects().CreateObject("Rider");
  GameObject& child = rt().objects().CreateObject("Bike", &parent);
  auto& mesh = child.AddComponent<MeshRenderer>();
  auto& fx = child.AddComponent<ParticleSystem>();
  auto& label = parent.AddComponent<TextMesh>();
  child.AddComponent<AudioSource>();
  // Reads the lists anew on each call, so the same check serves before and after the changes.
  auto all = [&] {
    return Listed(world.Meshes(), mesh) && Listed(world.Particles(), fx) &&
           Listed(world.TextMeshes(), label) && AudioPlayback::Instance().SourceCount() == 1;
  };
  EXPECT_TRUE(all());
  // The mesh, particles and audio source are on the child, which is not touched itself: the
  // parent's state alone has to take them out.
  parent.SetActive(false);
  EXPECT_TRUE(world.Meshes().empty() && world.Particles().empty() && world.TextMeshes().empty());
  EXPECT_EQ(AudioPlayback::Instance().SourceCount(), 0u);
  parent.SetActive(true);
  EXPECT_TRUE(all());
  // Disabling one component must leave the others on the same object listed.
  mesh.SetEnabled(false);
  EXPECT_FALSE(Listed(world.Meshes(), mesh));
  EXPECT_TRUE(Listed(world.Particles(), fx));
  mesh.SetEnabled(true);
  rt().objects().Destroy(&parent);
  // The frame lets the destruction run its course. From here the references above must not be
  // used, so only the emptiness of the lists is checked.
  rt().Frame();
  EXPECT_TRUE(world.Meshes().empty() && world.Particles().empty() && world.TextMeshes().empty());
}

TEST_F(RenderListsTest, SceneDataNamesTheNewShapes) {
  PutResource("Road", R"({"name": "Road", "children": [
      {"name": "Ground", "components": [{"type": "MeshRenderer", "shape": "Plane"}]},
      {"name": "Ribbon", "components": [{"type": "MeshRenderer", "shape": "Custom"}]}]})");
  GameObject* road = rt().objects().Instantiate("Road");
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->Find("Ground")->GetComponent<MeshRenderer>()->shape, MeshShape::Plane);
  // The ribbon counts too: a renderer with the Custom shape is listed even before it is given a
  // mesh.
  EXPECT_EQ(RenderWorld::Instance().Meshes().size(), 2u);
}

// The smallest mesh that passes every check. The order 0, 2, 1 makes the cross product of its
// edges point to +y, like the normals. Colours are left out, which is allowed.
MeshData Triangle() {
  MeshData d;
  d.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  d.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  d.indices = {0, 2, 1};
  return d;
}

TEST_F(RenderListsTest, CustomMeshesAreCheckedAndSharedUnchanged) {
  struct Case {
    const char* what;
    void (*spoil)(MeshData&);
    // For a failing case, a part of the error text that must appear.
    std::string message;  // empty: fine
  };
  // Each entry breaks one rule: normals match the positions in number, so do colours if there are
  // any, indices come in threes, and each index is below the number of positions, so 3 is too
  // large for three of them.
  const Case cases[] = {
      {"a triangle", [](MeshData&) {}, ""},
      {"colours",
       [](MeshData& d) {
         d.colors.assign(3, Color{1, 0, 0, 1});
       },
       ""},
      {"a normal short", [](MeshData& d) { d.normals.pop_back(); }, "2 normals for 3 positions"},
      {"a colour short", [](MeshData& d) { d.colors.assign(2, Color{}); }, "2 colours"},
      {"half a triangle", [](MeshData& d) { d.indices.push_back(0); }, "4 indices"},
      {"an index past the end", [](MeshData& d) { d.indices[1] = 3; }, "index 1 is 3"},
  };
  for (const Case& c : cases) {
    MeshData data = Triangle();
    c.spoil(data);
    auto shared = MeshData::Share(std::move(data));
    // An empty message stands for success, so this one line covers both kinds of case.
    EXPECT_EQ(shared.ok(), c.message.empty()) << c.what;
    if (!shared.ok()) {
      EXPECT_NE(shared.message().find(c.message), std::string::npos) << c.what;
    }
  }

  auto ribbon = MeshData::Share(Triangle());
  // Asserted, because the result is dereferenced below.
  ASSERT_TRUE(ribbon.ok());
  auto& a = rt().objects().CreateObject("A").AddComponent<MeshRenderer>();
  auto& b = rt().objects().CreateObject("B").AddComponent<MeshRenderer>();
  a.SetMesh(*ribbon);
  b.SetMesh(*ribbon);
  // SetMesh also switches the shape to Custom; neither renderer was given a shape here.
  EXPECT_EQ(a.shape, MeshShape::Custom);
  EXPECT_EQ(a.Mesh().get(), b.Mesh().get()) << "one copy of the triangles for both";
  EXPECT_EQ(a.Mesh()->TriangleCount(), 1u);
}

}  // namespace
}  // namespace engine
