/*
 * Holds the integers in memory as a JSON object and mirrors it to disk. The constructor reads the
 * file once; after that lookups touch only memory, and a mutator that changes the object writes
 * all of it out again before returning. File trouble on load or save ends in a warning, so callers
 * go on with the values in memory.
 */
#include "engine/KeyValueStore.h"

#include <limits>
#include <string>
#include <utility>

#include "engine/Fields.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Unsigned comes first because nlohmann counts unsigned values as integers too:
// 18446744073709551615 read as int64 would turn into -1 and pass. A float such as 3.0 is refused.
bool FitsInInt(const Json& value) {
  if (value.is_number_unsigned())
    return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  if (!value.is_number_integer()) return false;
  const auto number = value.get<std::int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

void KeyValueStore::Load() {
  Result<Json> parsed = ReadJsonFile(file_);
  // A missing file is an ordinary first start, so it gets no warning.
  if (!parsed && parsed.error().missing) return;
  if (!parsed || !parsed->is_object()) {
    const std::string what = parsed ? "not a JSON object" : parsed.message();
    if (auto aside = files::MoveAside(file_))
      Log::Warning("key-value store " + file_.string() + " is corrupt (" + what +
                   "); moved it to " + aside->string() + " and started empty");
    else
      Log::Warning("key-value store " + file_.string() + " is corrupt (" + what +
                   ") and could not be moved aside (" + aside.message() + "); started empty");
    return;
  }
  // One bad entry costs only itself, but the next Save drops it from the file too.
  for (auto& [key, value] : parsed->items()) {
    if (FitsInInt(value))
      values_[key] = value.get<int>();
    else
      Log::Warning("key-value store " + file_.string() + ": skipped key \"" + key +
                   "\", its value is not an int");
  }
}

void KeyValueStore::Save() const {
  if (file_.has_parent_path()) files::CreateDirectories(file_.parent_path());
  // Replace bad UTF-8 in keys rather than throw: a store write must not take the game down.
  const std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (Status written = files::WriteAtomically(file_, text); !written)
    Log::Warning("key-value store not saved: " + written.message());
}

bool KeyValueStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->get<int>();
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  Save();
}

void KeyValueStore::DeleteKey(std::string_view key) {
  // Deleting an absent key leaves the disk alone.
  if (values_.erase(std::string(key)) > 0) Save();
}

void KeyValueStore::DeleteAll() {
  values_ = Json::object();
  Save();
}

}  // namespace engine
