// Builds object trees from the JSON of object templates and scenes:
//
//   {"name": "Fader", "tag": "Untagged", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Animator", "enabled": true, ...fields}],
//    "children": [...]}
//
// An object may instead start from a template ("template": "Resource/Path") and override its
// name, tag, active flag and pose, and add components and children. A scene file is
// {"objects": [...]}. Object references are paths: within a template relative to its root,
// within a scene from a root object's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Result.h"

namespace engine {

class GameObject;
class Runtime;

class ContentLoader final : public ReferenceResolver {
 public:
  ContentLoader(Runtime& runtime, std::string file);

  // A detached, inactive tree; the error is "<file>: <object path>: <field>: <problem>".
  Result<std::shared_ptr<GameObject>> BuildTemplate(const Json& description);
  Result<std::vector<std::shared_ptr<GameObject>>> BuildScene(const Json& description);

  void Defer(std::string path, std::string field, std::function<void(GameObject*)> bind) override;

 private:
  struct Pending {
    std::string path;
    std::string objectPath;
    std::string field;
    std::function<void(GameObject*)> bind;
  };

  // These throw LoadError; the public operations turn it into their result.
  std::shared_ptr<GameObject> Template(const Json& description);
  std::vector<std::shared_ptr<GameObject>> SceneRoots(const Json& description);
  std::shared_ptr<GameObject> BuildObject(const Json& description, GameObject* parent,
                                          const std::string& parentPath);
  std::shared_ptr<GameObject> BuildNested(const std::string& resource,
                                          const std::string& objectPath);
  void AddComponents(GameObject& object, const Json& list, const std::string& objectPath);
  void AddChildren(GameObject& object, const Json& list, const std::string& objectPath);
  void ApplyObjectFields(GameObject& object, const Json& description, const std::string& path);
  void Resolve(const std::function<GameObject*(const std::string&)>& find);
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& problem) const;

  Runtime& runtime_;
  std::string file_;
  std::vector<Pending> pending_;
  std::string current_object_;
  int depth_ = 0;
};

}  // namespace engine
