// The game in a real SDL window on a virtual X server, driven as a person drives it: Xvfb on a
// display number it picks itself, `chainline` run in it with --ui-dump, xdotool moving and
// clicking the mouse and pressing keys, and the dump, the data folder and the output read back.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace chainline_test {

// A child process with its output in files; stopped (SIGINT, then SIGKILL) when it goes.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (searched on PATH) with `env` added to this process's environment; `keepFd`,
  // when set, is passed on as the child's descriptor 3. Returns false when it cannot start.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::filesystem::path& out, const std::filesystem::path& err, int keepFd = -1);
  bool Running();
  // Waits up to `timeout` for the exit; its code, or nothing while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Asks it to end (SIGINT: the window's close) and waits; kills it when it does not end.
  std::optional<int> Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_;
};

// Xvfb on a free display; the reason it could not start otherwise.
class VirtualDisplay {
 public:
  // Starts the server (screen `width`x`height`) and waits until it takes clients.
  std::optional<std::string> Start(const std::filesystem::path& logs, int width = 1280,
                                   int height = 800);
  // ":N".
  const std::string& Name() const { return name_; }

 private:
  ChildProcess server_;
  std::string name_;
};

// One visible element of a dump line.
struct DumpedElement {
  std::string path;
  std::string kind;
  double x = 0, y = 0, width = 0, height = 0;  // from the top left
  std::optional<std::string> text;
  bool focused = false;  // the keyboard's focus shows on it

  bool Contains(double px, double py) const {
    return px >= x && py >= y && px <= x + width && py <= y + height;
  }
  double CenterX() const { return x + width / 2; }
  double CenterY() const { return y + height / 2; }
};

struct DumpLine {
  double t = 0;
  int screenWidth = 0, screenHeight = 0;
  std::vector<DumpedElement> elements;

  // The first element whose path ends with `suffix`.
  const DumpedElement* Find(std::string_view suffix) const;
  // The last drawn element under the point (what a click there meets first, texts included).
  const DumpedElement* TopAt(double x, double y) const;
  // The element the keyboard's focus shows on, if any.
  const DumpedElement* Focused() const;
};

// Reads a --ui-dump file as it grows.
class UiDumpFile {
 public:
  explicit UiDumpFile(std::filesystem::path file) : file_(std::move(file)) {}
  // Every whole line written so far.
  std::vector<DumpLine> Lines() const;
  std::optional<DumpLine> Last() const;
  // Polls until the last line satisfies `done`; that line, or nothing after `timeout`.
  std::optional<DumpLine> WaitFor(const std::function<bool(const DumpLine&)>& done,
                                  std::chrono::milliseconds timeout) const;

 private:
  std::filesystem::path file_;
};

// The game running in a virtual window, and the person at it.
class WindowedGame {
 public:
  struct Options {
    std::filesystem::path folder;  // for the data folder, the dump and the output
    std::vector<std::string> extraArgs;
    double seconds = 120;  // the run ends itself after this much real time at the latest
  };

  // Starts Xvfb and the game; the reason when Xvfb cannot start (the caller skips), or a
  // failure to start the game (the caller fails). The game may be started again once it ended,
  // on the same data folder.
  std::optional<std::string> StartDisplay(const std::filesystem::path& folder);
  bool StartGame(const Options& options);

  const UiDumpFile& Dump() const { return *dump_; }
  std::filesystem::path DataFolder() const { return data_; }
  std::string Stdout() const;
  std::string Stderr() const;
  ChildProcess& Process() { return game_; }

  // The game's X window, found by its title; 0 until it shows.
  unsigned long WindowId();
  // xdotool with these arguments on the game's display; its stdout, or nothing when it failed.
  std::optional<std::string> Xdotool(const std::string& args);
  // A press and release at a point of the window sent back to back: a click quicker than a frame.
  bool QuickClick(double x, double y);
  // The button goes down at the point and stays down until Release.
  bool Press(double x, double y);
  bool Release();
  bool Key(const std::string& name);
  // Resizes the game's window (no window manager: the X window itself).
  bool ResizeWindow(int width, int height);
  // Takes the keyboard focus away from the window (unmapping it, as minimising does) and gives it
  // back.
  bool HideWindow();
  bool ShowWindow();
  // Away and back at once, in one xdotool run: quicker than a frame.
  bool HideAndShowWindow();

  // Waits until an element with the path suffix shows with nothing drawn over its centre, and
  // clicks it quickly; false when it did not show in time.
  bool ClickWhenReachable(std::string_view suffix, std::chrono::milliseconds timeout);

 private:
  VirtualDisplay display_;
  ChildProcess game_;
  std::filesystem::path folder_, data_;
  std::optional<UiDumpFile> dump_;
  unsigned long window_ = 0;
};

// Whether nothing but the element itself and what lies inside it covers its centre.
bool Reachable(const DumpLine& line, const DumpedElement& element);

}  // namespace chainline_test
