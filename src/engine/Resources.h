// Packaged resources under the assets folder: Resources/<path>.json for records and object
// templates, Resources/<path>.png for pictures, Scenes/<name>.json for scenes.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Fields.h"
#include "engine/Result.h"
#include "engine/Texture.h"

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path assetsRoot);
  const std::filesystem::path& Root() const { return root_; }

  // The file of a resource; an error for paths that would leave the resource folder.
  Result<std::filesystem::path> File(std::string_view resourcePath,
                                     std::string_view extension) const;
  // Parsed JSON of Resources/<path>.json, cached; an error naming the file when it is absent
  // (marked missing), unreadable or not valid JSON.
  Result<std::shared_ptr<const Json>> LoadJson(std::string_view resourcePath);
  Result<std::shared_ptr<const Json>> LoadSceneJson(std::string_view sceneName);
  // Resources/<path>.png, cached.
  Result<std::shared_ptr<Texture>> LoadTexture(std::string_view resourcePath);

  // A record resource: {"type": T::kRecordType, ...fields}. The error names the file and the
  // field when the resource is malformed, and is marked missing when there is no such resource.
  template <Record T>
  Result<T> LoadRecord(std::string_view resourcePath) {
    auto json = LoadJson(resourcePath);
    if (!json) return json.error();
    const std::string where = File(resourcePath, ".json")->string() + ": ";
    const Json& j = **json;
    auto type = j.is_object() ? j.find("type") : j.end();
    if (!j.is_object() || type == j.end() || *type != T::kRecordType)
      return Fail(where + "not a " + std::string(T::kRecordType) + " record");
    T record;
    if (Status read = ReadRecord(j, record); !read) return Fail(where + read.message());
    return record;
  }

 private:
  Result<std::shared_ptr<const Json>> ParseFile(const std::filesystem::path& file);

  std::filesystem::path root_;
  std::map<std::filesystem::path, std::shared_ptr<const Json>> json_cache_;
  std::map<std::filesystem::path, std::shared_ptr<Texture>> texture_cache_;
};

}  // namespace engine
