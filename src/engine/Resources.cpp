/*
 * Turns resource and scene names into files under the assets root and loads them as shared JSON or
 * textures. A name is checked before it is joined to the root, and the full path then serves as
 * the cache key, so repeated loads hand out the same object. Failures come back as errors and are
 * not cached, so a later call tries the file again.
 */
#include "engine/Resources.h"

#include "engine/Files.h"

namespace engine {

Resources::Resources(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

Result<std::filesystem::path> Resources::File(std::string_view resourcePath,
                                              std::string_view extension) const {
  std::filesystem::path relative{std::string(resourcePath) + std::string(extension)};
  // An absolute path has to be refused, because joining one to root_ with / would discard root_.
  bool inside = !resourcePath.empty() && !relative.is_absolute();
  // Whole path components are compared: "a..b" passes, while "a/../b" is refused even though it
  // would stay inside.
  for (const auto& part : relative) inside = inside && part != "..";
  if (!inside) return Fail("invalid resource path \"" + std::string(resourcePath) + "\"");
  return root_ / "Resources" / relative;
}

Result<std::shared_ptr<const Json>> Resources::ParseFile(const std::filesystem::path& file) {
  if (auto it = json_cache_.find(file); it != json_cache_.end()) return it->second;
  auto parsed = ReadJsonFile(file);
  if (!parsed) return parsed.error();
  auto json = std::make_shared<const Json>(std::move(*parsed));
  json_cache_[file] = json;
  return json;
}

Result<std::shared_ptr<const Json>> Resources::LoadJson(std::string_view resourcePath) {
  auto file = File(resourcePath, ".json");
  if (!file) return file.error();
  return ParseFile(*file);
}

Result<std::shared_ptr<const Json>> Resources::LoadSceneJson(std::string_view sceneName) {
  std::filesystem::path name{std::string(sceneName)};
  if (sceneName.empty() || name.has_parent_path() || sceneName == "..")
    return Fail("invalid scene name \"" + std::string(sceneName) + "\"");
  return ParseFile(root_ / "Scenes" / (std::string(sceneName) + ".json"));
}

Result<std::shared_ptr<Texture>> Resources::LoadTexture(std::string_view resourcePath) {
  auto file = File(resourcePath, ".png");
  if (!file) return file.error();
  if (auto it = texture_cache_.find(*file); it != texture_cache_.end()) return it->second;
  // Qualified because the member of the same name hides the free function.
  auto texture = engine::LoadTexture(*file);
  if (texture) texture_cache_[*file] = *texture;
  return texture;
}

}  // namespace engine
