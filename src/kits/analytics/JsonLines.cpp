/*
 * Opens the file anew for each line, in append mode, so earlier lines stay.
 */
#include "kits/analytics/JsonLines.h"

#include <fstream>

#include "engine/Log.h"

namespace kits::analytics {

void AppendJsonLine(const std::filesystem::path& file, const std::string& line,
                    std::string_view owner) {
  std::ofstream out(file, std::ios::app);
  if (out) out << line << '\n';
  // Catches a failed open as well as a failed write.
  if (!out) engine::Log::Warning(std::string(owner) + ": cannot append to " + file.string());
}

}  // namespace kits::analytics
