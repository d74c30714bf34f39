/*
 * Turns parsed JSON into trees of objects in two passes. The first builds depth first, attaching
 * each object to its parent before filling its fields, components and children, and queues the
 * references it meets through Defer. The second, Resolve, runs once the tree is whole and binds
 * the queue. Private steps report trouble by throwing LoadError, which the two public builds turn
 * into a failed Result through Guarded. A nested template gets a loader of its own, so its
 * references are settled before the outer file goes on.
 */
#include "engine/ContentLoader.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {

namespace {
constexpr int kMaxTemplateDepth = 16;  // guards against templates that include themselves
}

ContentLoader::ContentLoader(Runtime& runtime, std::string file)
    : runtime_(runtime), file_(std::move(file)) {}

void ContentLoader::Fail(const std::string& objectPath, const std::string& problem) const {
  throw LoadError(file_ + ": " + (objectPath.empty() ? "(root)" : objectPath) + ": " + problem);
}

void ContentLoader::Defer(std::string path, std::string field,
                          std::function<void(GameObject*)> bind) {
  // The caller passes only the field, so the owning object's path comes from current_object_,
  // which AddComponents sets before a component reads its fields.
  pending_.push_back({std::move(path), current_object_, std::move(field), std::move(bind)});
}

namespace {
// Runs a build, turning its load error (or a JSON library error) into a failure naming `file`.
template <class Build>
auto Guarded(const std::string& file, Build build) -> Result<decltype(build())> {
  try {
    return build();
  } catch (const LoadError& e) {
    return Fail(e.what());
  } catch (const Json::exception& e) {
    return Fail(file + ": unreadable value (" + e.what() + ")");
  }
}
}  // namespace

Result<std::shared_ptr<GameObject>> ContentLoader::BuildTemplate(const Json& description) {
  return Guarded(file_, [&] { return Template(description); });
}

Result<std::vector<std::shared_ptr<GameObject>>> ContentLoader::BuildScene(
    const Json& description) {
  return Guarded(file_, [&] { return SceneRoots(description); });
}

std::shared_ptr<GameObject> ContentLoader::Template(const Json& description) {
  if (!description.is_object()) Fail("", "an object template must be a JSON object");
  auto root = BuildObject(description, nullptr, "");
  Resolve([&](const std::string& path) { return root->Find(path); });
  return root;
}

std::vector<std::shared_ptr<GameObject>> ContentLoader::SceneRoots(const Json& description) {
  if (!description.is_object()) Fail("", "a scene must be a JSON object");
  std::vector<std::shared_ptr<GameObject>> roots;
  auto objects = description.find("objects");
  if (objects != description.end()) {
    if (!objects->is_array()) Fail("", "\"objects\" must be a list");
    for (const auto& o : *objects) roots.push_back(BuildObject(o, nullptr, ""));
  }
  // For "Menu/Panel/Title" the head is "Menu" and that root is asked for "Panel/Title"; without a
  // slash the whole path is the head. The first root with the name decides, even if the rest is
  // not found under it.
  Resolve([&](const std::string& path) -> GameObject* {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& r : roots) {
      if (r->Name() != head) continue;
      return slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
    }
    return nullptr;
  });
  return roots;
}

namespace {
std::string JoinPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}
}  // namespace

std::shared_ptr<GameObject> ContentLoader::BuildObject(const Json& d, GameObject* parent,
                                                       const std::string& parentPath) {
  if (!d.is_object()) Fail(parentPath, "an object must be a JSON object");
  // Errors name the object as the file does, even before its name field is read.
  auto name = d.find("name");
  std::string declared = name != d.end() && name->is_string() ? name->get<std::string>() : "";
  std::shared_ptr<GameObject> object;
  if (auto t = d.find("template"); t != d.end()) {
    // The object does not exist yet, so an unnamed one goes by "(template)" in errors; once it is
    // built, the path below uses its real name.
    std::string path = JoinPath(parentPath, declared.empty() ? "(template)" : declared);
    if (!t->is_string()) Fail(path, "\"template\" must be a resource path");
    // The template's root becomes this object itself, not a child of it, so the fields and lists
    // below apply on top of it.
    object = BuildNested(t->get<std::string>(), path);
  } else {
    object = std::make_shared<GameObject>(runtime_, "GameObject");
  }
  // The link is set directly on the members, so the transform has to be invalidated by hand.
  if (parent) {
    object->parent_ = parent;
    object->transform().Invalidate();
    parent->children_.push_back(object);
  }
  std::string path = JoinPath(parentPath, declared.empty() ? object->Name() : declared);
  ApplyObjectFields(*object, d, path);
  if (auto c = d.find("components"); c != d.end()) AddComponents(*object, *c, path);
  if (auto c = d.find("children"); c != d.end()) AddChildren(*object, *c, path);
  return object;
}

std::shared_ptr<GameObject> ContentLoader::BuildNested(const std::string& resource,
                                                       const std::string& objectPath) {
  // The outermost loader has depth 0 and each nested one adds 1, so 16 levels of templates load
  // and the 17th fails here.
  if (depth_ + 1 > kMaxTemplateDepth) Fail(objectPath, "templates nested too deeply");
  auto json = runtime_.resources().LoadJson(resource);
  if (!json) Fail(objectPath, "template \"" + resource + "\": " + json.message());
  // The separate loader carries the template's own file name for errors and its own queue, so
  // paths inside the template start at its root.
  ContentLoader nested(runtime_, runtime_.resources().File(resource, ".json")->string());
  nested.depth_ = depth_ + 1;
  auto built = nested.BuildTemplate(**json);
  // The nested message names its own file; this adds where the template was used.
  if (!built) Fail(objectPath, "template \"" + resource + "\": " + built.message());
  return std::move(*built);
}

void ContentLoader::ApplyObjectFields(GameObject& o, const Json& d, const std::string& path) {
  try {
    FieldVisitor r = FieldVisitor::Reader(d);
    // Seeded with the current values, since Field leaves a variable alone when its key is absent:
    // a template's tag or scale survives unless overridden.
    std::string name = o.Name();
    std::string tag = o.Tag();
    bool active = o.ActiveSelf();
    Vec3 position = o.transform().LocalPosition();
    Vec3 rotation = o.transform().LocalEulerAngles();
    Vec3 scale = o.transform().LocalScale();
    r.Field("name", name);
    r.Field("tag", tag);
    r.Field("active", active);
    r.Field("position", position);
    r.Field("rotation", rotation);
    r.Field("scale", scale);
    o.SetName(name);
    o.SetTag(tag);
    o.active_self_ = active;  // not yet in a hierarchy: no hooks
    o.transform().SetLocalPosition(position);
    // Without the key the stored rotation stays untouched, instead of being rebuilt from the
    // angles read above.
    if (d.contains("rotation")) o.transform().SetLocalEulerAngles(rotation);
    o.transform().SetLocalScale(scale);
  } catch (const LoadError& e) {
    Fail(path, e.what());
  }
}

void ContentLoader::AddComponents(GameObject& object, const Json& list, const std::string& path) {
  if (!list.is_array()) Fail(path, "\"components\" must be a list");
  for (const auto& c : list) {
    auto type = c.is_object() ? c.find("type") : c.end();
    if (type == c.end() || !type->is_string()) Fail(path, "a component needs a \"type\"");
    const std::string& name = type->get_ref<const std::string&>();
    auto component = runtime_.registry().Create(name);
    if (!component) Fail(path, "unknown component type \"" + name + "\"");
    component->object_ = &object;
    current_object_ = path;
    try {
      FieldVisitor r = FieldVisitor::Reader(c, this);
      bool enabled = true;
      r.Field("enabled", enabled);
      component->enabled_ = enabled;
      r.PushPath(name);
      component->VisitFields(r);
    } catch (const LoadError& e) {
      Fail(path, e.what());
    }
    // Moves only the pointer: queued references hold addresses of fields inside the component,
    // which stays where it is on the heap.
    object.components_.push_back(std::move(component));
  }
}

void ContentLoader::AddChildren(GameObject& object, const Json& list, const std::string& path) {
  if (!list.is_array()) Fail(path, "\"children\" must be a list");
  for (const auto& child : list) BuildObject(child, &object, path);
}

void ContentLoader::Resolve(const std::function<GameObject*(const std::string&)>& find) {
  for (auto& p : pending_) {
    GameObject* target = find(p.path);
    // A path that finds nothing stops the load, so bind runs only with a real object.
    if (!target) Fail(p.objectPath, p.field + ": no object at \"" + p.path + "\"");
    try {
      p.bind(target);
    } catch (const LoadError& e) {
      // The message from bind already names the field, so only the object is added.
      Fail(p.objectPath, e.what());
    }
  }
  pending_.clear();
}

}  // namespace engine
