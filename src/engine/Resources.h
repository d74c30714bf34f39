// Packaged resources under the assets folder: Resources/<path>.json for records and object
// templates, Resources/<path>.png for pictures, Scenes/<name>.json for scenes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Fields.h"
#include "engine/Texture.h"

namespace engine {

template <class T>
struct RecordLoad {
  std::optional<T> record;
  bool missing = false;  // no such resource
  std::string error;     // names the file and the field when the resource is malformed
};

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsRoot);
  const std::filesystem::path& Root() const { return root_; }

  // The file of a resource; nullopt for paths that would leave the resource folder.
  std::optional<std::filesystem::path> File(std::string_view resourcePath,
                                            std::string_view extension) const;
  // Parsed JSON of Resources/<path>.json, cached; nullptr with `error` set when absent or invalid.
  std::shared_ptr<const Json> LoadJson(std::string_view resourcePath, std::string* error = nullptr);
  std::shared_ptr<const Json> LoadSceneJson(std::string_view sceneName,
                                            std::string* error = nullptr);
  std::shared_ptr<Texture> LoadTexture(std::string_view resourcePath);

  // A record resource: {"type": T::kRecordType, ...fields}.
  template <Record T>
  RecordLoad<T> LoadRecord(std::string_view resourcePath) {
    RecordLoad<T> out;
    auto file = File(resourcePath, ".json");
    if (!file || !std::filesystem::exists(*file)) {
      out.missing = true;
      out.error = "no resource \"" + std::string(resourcePath) + "\"";
      return out;
    }
    auto json = LoadJson(resourcePath, &out.error);
    if (!json) return out;
    std::string where = file->string() + ": ";
    auto type = json->is_object() ? json->find("type") : json->end();
    if (!json->is_object() || type == json->end() || *type != T::kRecordType) {
      out.error = where + "not a " + std::string(T::kRecordType) + " record";
      return out;
    }
    try {
      T record;
      ReadRecord(*json, record);
      out.record = std::move(record);
    } catch (const LoadError& e) {
      out.error = where + e.what();
    }
    return out;
  }

 private:
  std::shared_ptr<const Json> ParseFile(const std::filesystem::path& file, std::string* error);

  std::filesystem::path root_;
  std::map<std::filesystem::path, std::shared_ptr<const Json>> json_cache_;
  std::map<std::filesystem::path, std::shared_ptr<Texture>> texture_cache_;
};

}  // namespace engine
