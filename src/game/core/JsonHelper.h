// Reads the backend's list replies: a JSON object whose "Data" holds an array of records, fields
// matched by name, absent fields keeping their defaults.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Fields.h"

namespace TorvelInteractive::Shared {

class JsonHelper {
 public:
  // nullopt when the text is not such an object or an entry has a field of the wrong type.
  template <engine::Record T>
  static std::optional<std::vector<T>> FromJson(std::string_view text) {
    auto parsed = engine::ParseJson(text, "reply");
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const engine::Json& json = *parsed;
    auto data = json.find("Data");
    if (data == json.end() || !data->is_array()) return std::nullopt;
    std::vector<T> items;
    items.reserve(data->size());
    for (const auto& entry : *data) {
      T item;
      if (!engine::ReadRecord(entry, item)) return std::nullopt;
      items.push_back(std::move(item));
    }
    return items;
  }
};

}  // namespace TorvelInteractive::Shared
