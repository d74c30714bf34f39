// The process-wide platform log: lines go to stderr (unless echo is off or the line is below the
// echo level), to an optional file and to every listener. Safe to call from any thread; lines are
// written one at a time.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Result.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error", as printed in the line prefix.
std::string_view LogLevelName(LogLevel level);

class Log {
 public:
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  // Writes "[level] message\n" to every output. On stderr, immediate repeats of a line are
  // counted instead and reported in one note; the file and the listeners get every line.
  static void Write(LogLevel level, std::string_view message);

  // Also appends every line to `file` (flushed per line); an empty path closes it. When the file
  // can't be opened the error names it and the previous file stays in use.
  static Status SetFile(const std::filesystem::path& file);
  // Turns stderr output on or off; on by default.
  static void SetEcho(bool on);
  // Lines below `lowest` are not echoed to stderr (the file and the listeners still get them);
  // every level is echoed by default. A program shows warnings and errors, and the rest when
  // asked to be verbose.
  static void SetEchoLevel(LogLevel lowest);

  // Listeners may add or remove listeners, themselves included, while they are called. Once
  // RemoveListener returns, that listener is not called again.
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

// Records every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::pair<LogLevel, std::string>>& Lines() const { return lines_; }
  // True when any recorded message contains `text`.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
  int id_ = 0;
};

}  // namespace engine
