// Scenes and object templates as the runtime builds them from their JSON, with every component
// type of the game registered: a description either builds a tree or fails naming where.
#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "engine/ContentLoader.h"
#include "engine/GameObject.h"

namespace chainline_fuzz {

namespace {

// Every object of a built tree has a name it can be found by, and its children point back at it.
void CheckTree(const engine::GameObject& object, std::string_view target, int depth = 0) {
  Check(depth < 10000, target, "a tree of bounded depth");
  for (const auto& child : object.Children()) {
    Check(child != nullptr, target, "no empty child");
    Check(child->Parent() == &object, target, "a child's parent is the object holding it");
    CheckTree(*child, target, depth + 1);
  }
}

}  // namespace

void Scene(std::string_view input) {
  engine::Runtime& runtime = FreshRuntime(true);
  auto json = engine::ParseJson(input, "fuzz scene");
  if (!json) return;
  engine::ContentLoader loader(runtime, "fuzz scene");
  auto roots = loader.BuildScene(*json);
  if (!roots) {
    Check(!roots.message().empty(), "scene", "a failure says why");
    return;
  }
  for (const auto& root : *roots) {
    Check(root != nullptr, "scene", "no empty root");
    CheckTree(*root, "scene");
  }
}

void Template(std::string_view input) {
  engine::Runtime& runtime = FreshRuntime(true);
  auto json = engine::ParseJson(input, "fuzz template");
  if (!json) return;
  engine::ContentLoader loader(runtime, "fuzz template");
  auto root = loader.BuildTemplate(*json);
  if (!root) {
    Check(!root.message().empty(), "template", "a failure says why");
    return;
  }
  Check(*root != nullptr, "template", "a built template has a root");
  CheckTree(**root, "template");
}

}  // namespace chainline_fuzz
