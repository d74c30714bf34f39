// Logs kept as one JSON object a line, appended as they happen (analytics.jsonl, adverts.jsonl).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kits::analytics {

// Appends `line` and a line feed; a failure is logged as a warning naming `owner` and the file.
// Appending is the unit of work: a torn last line is skipped by readers.
void AppendJsonLine(const std::filesystem::path& file, const std::string& line,
                    std::string_view owner);

}  // namespace kits::analytics
