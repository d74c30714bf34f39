#include "engine/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/Files.h"

namespace engine {

Resources::Resources(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

std::optional<std::filesystem::path> Resources::File(std::string_view resourcePath,
                                                     std::string_view extension) const {
  std::filesystem::path relative{std::string(resourcePath) + std::string(extension)};
  if (resourcePath.empty() || relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  return root_ / "Resources" / relative;
}

std::shared_ptr<const Json> Resources::ParseFile(const std::filesystem::path& file,
                                                 std::string* error) {
  if (auto it = json_cache_.find(file); it != json_cache_.end()) return it->second;
  auto text = files::ReadText(file);
  if (!text) {
    if (error) *error = file.string() + ": cannot be read";
    return nullptr;
  }
  try {
    auto json = std::make_shared<const Json>(Json::parse(*text));
    json_cache_[file] = json;
    return json;
  } catch (const Json::parse_error& e) {
    if (error) *error = file.string() + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
}

std::shared_ptr<const Json> Resources::LoadJson(std::string_view resourcePath, std::string* error) {
  auto file = File(resourcePath, ".json");
  if (!file) {
    if (error) *error = "invalid resource path \"" + std::string(resourcePath) + "\"";
    return nullptr;
  }
  return ParseFile(*file, error);
}

std::shared_ptr<const Json> Resources::LoadSceneJson(std::string_view sceneName,
                                                     std::string* error) {
  std::filesystem::path name{std::string(sceneName)};
  if (sceneName.empty() || name.has_parent_path() || sceneName == "..") {
    if (error) *error = "invalid scene name \"" + std::string(sceneName) + "\"";
    return nullptr;
  }
  return ParseFile(root_ / "Scenes" / (std::string(sceneName) + ".json"), error);
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view resourcePath) {
  auto file = File(resourcePath, ".png");
  if (!file) return nullptr;
  if (auto it = texture_cache_.find(*file); it != texture_cache_.end()) return it->second;
  auto texture = engine::LoadTexture(*file);
  if (texture) texture_cache_[*file] = texture;
  return texture;
}

}  // namespace engine
