// Integer values by key, kept in one JSON object file. Every change rewrites the whole file
// atomically: values change rarely and a half-written store must never be read back.
#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class KeyValueStore {
 public:
  // Loads `file` if present. A file that can't be read or parsed is moved aside (with a warning
  // naming both paths) and the store starts empty.
  explicit KeyValueStore(std::filesystem::path file);

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  void Save() const;

  std::filesystem::path file_;
  // Only integer values; insertion order keeps the file stable and readable.
  nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace engine
