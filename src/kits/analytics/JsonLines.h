// Logs kept as one JSON object a line, appended as they happen (analytics.jsonl, adverts.jsonl).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kits::analytics {

// One such log. Appending is the unit of work: each line goes out in one write and is on the disk
// or not there at all; a torn last line left by a crash is closed before the next one, so only
// it is lost. A failed append is a warning naming the owner, the file and the system error,
// once, until an append succeeds again: a full disk does not fill the log.
class JsonLinesFile {
 public:
  JsonLinesFile(std::filesystem::path file, std::string owner);

  // Appends `line` and a line feed; false when it is not in the file.
  bool Append(std::string_view line);

  const std::filesystem::path& File() const { return file_; }
  bool Failing() const { return failing_; }

 private:
  std::filesystem::path file_;
  std::string owner_;
  bool failing_ = false;
};

}  // namespace kits::analytics
