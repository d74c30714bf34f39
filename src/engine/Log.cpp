#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace engine {
namespace {

struct LogState {
  ~LogState() { EndRepeats(); }

  // A line logged every frame would bury everything else on the console, so repeats of the
  // line just echoed are counted and reported once a different line comes (or at exit).
  void Echo(LogLevel level, const std::string& line) {
    if (line == last_echoed) {
      ++repeats;
      return;
    }
    EndRepeats();
    std::fwrite(line.data(), 1, line.size(), stderr);
    last_echoed = line;
    last_level = level;
  }
  // The note carries the repeated line's level, so it shows (and is filtered) with that line.
  void EndRepeats() {
    if (repeats == 0) return;
    std::string note = "[";
    note += LogLevelName(last_level);
    note += "] (the line above repeated " + std::to_string(repeats) +
            (repeats == 1 ? " more time)\n" : " more times)\n");
    std::fwrite(note.data(), 1, note.size(), stderr);
    repeats = 0;
  }

  // Recursive: a listener may log or change the listeners while a line is being written.
  std::recursive_mutex mutex;
  bool echo = true;
  LogLevel echo_level = LogLevel::Info;
  std::string last_echoed;
  LogLevel last_level = LogLevel::Info;
  long repeats = 0;
  std::ofstream file;
  // Shared so a listener that removes itself is not destroyed while it runs.
  std::vector<std::pair<int, std::shared_ptr<Log::Listener>>> listeners;
  int next_id = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

bool IsRegistered(const LogState& state, int id) {
  return std::any_of(state.listeners.begin(), state.listeners.end(),
                     [id](const auto& entry) { return entry.first == id; });
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  std::string line;
  line.reserve(message.size() + 12);
  line.append("[").append(LogLevelName(level)).append("] ").append(message).append("\n");

  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // One call per line keeps lines whole when other code also writes to stderr.
  if (state.echo && level >= state.echo_level) state.Echo(level, line);
  if (state.file.is_open())
    state.file.write(line.data(), static_cast<std::streamsize>(line.size())).flush();

  // Loop over a snapshot: the list may change under us; removed listeners are skipped.
  const auto snapshot = state.listeners;
  for (const auto& [id, listener] : snapshot) {
    if (IsRegistered(state, id)) (*listener)(level, message);
  }
}

Status Log::SetFile(const std::filesystem::path& file) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (file.empty()) {
    state.file.close();
    return Ok();
  }
  std::ofstream opened(file, std::ios::binary | std::ios::app);
  if (!opened) return Fail("cannot write \"" + file.string() + "\": " + std::strerror(errno));
  state.file = std::move(opened);
  return Ok();
}

void Log::SetEcho(bool on) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.EndRepeats();
  state.last_echoed.clear();
  state.echo = on;
}

void Log::SetEchoLevel(LogLevel lowest) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.echo_level = lowest;
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.next_id++;
  state.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
  id_ = Log::AddListener(
      [this](LogLevel level, std::string_view message) { lines_.emplace_back(level, message); });
}

LogCapture::~LogCapture() {
  Log::RemoveListener(id_);
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [text](const auto& line) {
    return line.second.find(text) != std::string::npos;
  });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [level, text](const auto& line) {
    return line.first == level && line.second.find(text) != std::string::npos;
  });
}

}  // namespace engine
