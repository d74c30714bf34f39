/*
 * Runs the game as a child process on a virtual X server, sends it input through xdotool and reads
 * back the JSON lines it dumps about its UI. StartDisplay must come before StartGame, because the
 * game's environment and each xdotool command carry the display's name. StartGame in turn must
 * come before Dump, which refers to the dump file it sets up. Clicking by element joins both
 * directions: a dump line gives the position, and xdotool clicks there.
 */
#include "present/WindowHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace chainline_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Makes one shell word of any text: a single quote closes the quoting, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that cannot be opened reads as empty text.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// This process's environment with `extra` (NAME=value) replacing or adding variables.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Names are compared up to the first '=', so an extra DISPLAY=:5 drops the inherited
    // DISPLAY=:0 and the child sees one value.
    for (const auto& x : extra) replaced |= x.substr(0, x.find('=')) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers borrow from `strings`, which must outlive them unchanged. The null at the end is
// how the spawn call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// ---- ChildProcess ----

ChildProcess::~ChildProcess() {
  // Returns at once when nothing was started or the exit is already known; otherwise SIGINT gets 2
  // s before SIGKILL.
  Stop(2s);
}

// An earlier child must have ended before this is called again, since its pid is overwritten here
// and could no longer be waited for or stopped.
bool ChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const fs::path& out, const fs::path& err, int keepFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = Environment(env);
  auto argp = Pointers(args);
  auto envp = Pointers(environment);
  // The call returns its error number instead of setting errno, and leaves the pid unspecified on
  // failure, hence the reset to -1 below.
  const int failed = posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) pid_ = -1;
  // Without this, Wait would hand out the exit code of the previous run.
  exit_.reset();
  return pid_ > 0;
}

bool ChildProcess::Running() {
  // A zero timeout makes Wait look once; if the child has ended, that look also reaps it and
  // stores its code.
  return pid_ > 0 && !Wait(0ms);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  // A reaped pid may be given to another process, so the stored code answers from then on.
  if (exit_ || pid_ <= 0) return exit_;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || done < 0) {
      // A death by signal is reported as a shell does, 128 plus the signal: SIGKILL, 9, gives 137.
      // When waitpid itself fails the code is -1.
      exit_ = done < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_;
    }
    // The time is checked after waitpid, so even a zero timeout looks at the child once.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

std::optional<int> ChildProcess::Stop(std::chrono::milliseconds grace) {
  // This guard must come before kill: a pid of -1 would signal every process this user may signal.
  if (pid_ <= 0 || exit_) return exit_;
  ::kill(pid_, SIGINT);
  // The test is whether a code came back, not its value, so an exit with 0 counts as ended.
  if (auto code = Wait(grace)) return code;
  ::kill(pid_, SIGKILL);
  return Wait(5s);
}

// ---- VirtualDisplay ----

std::optional<std::string> VirtualDisplay::Start(const fs::path& logs, int width, int height) {
  int fds[2];
  if (::pipe(fds) != 0) return std::string("no pipe: ") + std::strerror(errno);
  // Xvfb picks a free display number itself and writes it to the descriptor once it takes
  // clients, so no number is ever guessed.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The write end becomes the descriptor 3 named by -displayfd. This process then closes its own
  // copy, so that Xvfb's exit shows as end of file on the read end.
  const bool started =
      server_.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                    logs / "xvfb.out", logs / "xvfb.err", fds[1]);
  ::close(fds[1]);
  if (!started) {
    ::close(fds[0]);
    return std::string("Xvfb cannot be started (is it installed? scripts/setup installs it)");
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    // Waiting in slices of 100 ms lets the loop notice a server that died, and the 15 s limit,
    // while nothing arrives.
    if (::poll(&p, 1, 100) <= 0) {
      if (!server_.Running()) break;
      continue;
    }
    // One byte per poll, so the read does not block; "99" and a newline give the number "99".
    char c = 0;
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // Reached with no digits after a timeout, an early exit or an end of file. The server's error
  // output then becomes the reason.
  if (number.empty()) {
    server_.Stop(1s);
    return "Xvfb did not start: " + ReadAll(logs / "xvfb.err");
  }
  name_ = ":" + number;
  return std::nullopt;
}

// ---- the dump ----

const DumpedElement* DumpLine::Find(std::string_view suffix) const {
  // The match is on the plain end of the path, so "Button" also finds "PlayButton". The pointer is
  // valid only while this line's elements stay unchanged.
  for (const auto& e : elements)
    if (e.path.ends_with(suffix)) return &e;
  return nullptr;
}

const DumpedElement* DumpLine::TopAt(double x, double y) const {
  // Later elements are drawn over earlier ones, so the search runs from the back.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->Contains(x, y)) return &*it;
  return nullptr;
}

const DumpedElement* DumpLine::Focused() const {
  for (const auto& e : elements)
    if (e.focused) return &e;
  return nullptr;
}

bool Reachable(const DumpLine& line, const DumpedElement& element) {
  const DumpedElement* top = line.TopAt(element.CenterX(), element.CenterY());
  // The slash keeps siblings apart: for "Menu/Play", a label at "Menu/Play/Text" on top is fine,
  // but "Menu/PlayAll" covers it.
  return top && (top->path == element.path || top->path.starts_with(element.path + "/"));
}

std::vector<DumpLine> UiDumpFile::Lines() const {
  std::vector<DumpLine> lines;
  std::ifstream in(file_);
  std::string text;
  while (std::getline(in, text)) {
    if (in.eof()) break;  // a line still being written has no newline yet
    // Text that is not valid JSON is skipped instead of throwing. A valid line must have its
    // screen size, and each element its path, kind and rect.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) continue;
    DumpLine line;
    line.t = j.value("t", 0.0);
    line.screenWidth = j["screen"][0].get<int>();
    line.screenHeight = j["screen"][1].get<int>();
    for (const auto& e : j["elements"]) {
      DumpedElement d;
      d.path = e["path"].get<std::string>();
      d.kind = e["kind"].get<std::string>();
      d.x = e["rect"][0].get<double>();
      d.y = e["rect"][1].get<double>();
      d.width = e["rect"][2].get<double>();
      d.height = e["rect"][3].get<double>();
      // Set only when the key is there, so an element without text differs from one whose text is
      // empty.
      if (e.contains("text")) d.text = e["text"].get<std::string>();
      d.focused = e.value("focused", false);
      line.elements.push_back(std::move(d));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::optional<DumpLine> UiDumpFile::Last() const {
  auto lines = Lines();
  if (lines.empty()) return std::nullopt;
  return std::move(lines.back());
}

std::optional<DumpLine> UiDumpFile::WaitFor(const std::function<bool(const DumpLine&)>& done,
                                            std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Only the newest line is tested, so a state that comes and goes between two polls can be
    // missed.
    if (auto last = Last(); last && done(*last)) return last;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
}

// ---- the game ----

std::optional<std::string> WindowedGame::StartDisplay(const fs::path& folder) {
  folder_ = folder;
  return display_.Start(folder);
}

bool WindowedGame::StartGame(const Options& options) {
  data_ = options.folder / "data";
  // A game started again has a window of its own and writes its dump afresh.
  window_ = 0;
  // The old dump goes before the game starts, so that WaitFor cannot be satisfied by a line of the
  // previous run.
  std::error_code ignored;
  fs::remove(options.folder / "ui.jsonl", ignored);
  dump_.emplace(options.folder / "ui.jsonl");
  std::vector<std::string> args = {CHAINLINE_BINARY,
                                   "--data-dir",
                                   data_.string(),
                                   "--ui-dump",
                                   (options.folder / "ui.jsonl").string(),
                                   "--seconds",
                                   std::to_string(options.seconds)};
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  // This also creates the options' folder itself, which must exist before the child's output files
  // can be opened in it.
  fs::create_directories(options.folder / "tmp");
  // Mesa's driver leaks in ways no suppression reaches: no leak check for the windowed game.
  return game_.Start(args,
                     {"DISPLAY=" + display_.Name(), "SDL_AUDIODRIVER=dummy",
                      "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1",
                      "XDG_DATA_HOME=" + (options.folder / "xdg").string(),
                      "TMPDIR=" + (options.folder / "tmp").string()},
                     options.folder / "game.out", options.folder / "game.err");
}

// Reads from the folder given to StartDisplay, so StartGame must be given the same one for its
// output to be found here.
std::string WindowedGame::Stdout() const {
  return ReadAll(folder_ / "game.out");
}
std::string WindowedGame::Stderr() const {
  return ReadAll(folder_ / "game.err");
}

// The arguments reach a shell as they stand, so the caller quotes whatever the shell would
// interpret.
std::optional<std::string> WindowedGame::Xdotool(const std::string& args) {
  const std::string command = "DISPLAY=" + display_.Name() + " xdotool " + args + " 2>" +
                              Quoted((folder_ / "xdotool.err").string());
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // A non-zero exit discards whatever was printed; success without output is an empty string, not
  // nothing.
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

unsigned long WindowedGame::WindowId() {
  // A found id is kept until StartGame resets it, while a failed search leaves 0 and the next call
  // searches again. From several ids, stoul takes the first.
  if (window_) return window_;
  // The game's window carries the product's name as its title.
  if (auto out = Xdotool("search --name '^Chainline Rush$'"); out && !out->empty())
    window_ = std::stoul(*out);
  return window_;
}

// The point is relative to the window and cut to whole pixels: 640.7 becomes 640.
bool WindowedGame::QuickClick(double x, double y) {
  const unsigned long w = WindowId();
  if (!w) return false;
  // One xdotool run: the press and the release reach the server microseconds apart.
  return Xdotool("mousemove --window " + std::to_string(w) + " " +
                 std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                 " mousedown 1 mouseup 1")
      .has_value();
}

// The release needs a second xdotool run, so the game can draw frames with the button held in
// between.
bool WindowedGame::Press(double x, double y) {
  const unsigned long w = WindowId();
  if (!w) return false;
  return Xdotool("mousemove --window " + std::to_string(w) + " " +
                 std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) +
                 " mousedown 1")
      .has_value();
}

bool WindowedGame::Release() {
  return Xdotool("mouseup 1").has_value();
}

bool WindowedGame::Key(const std::string& name) {
  const unsigned long w = WindowId();
  if (!w) return false;
  // The keyboard goes to the focused window: focus it first, as a click would.
  return Xdotool("windowfocus --sync " + std::to_string(w) + " key " + name).has_value();
}

bool WindowedGame::ResizeWindow(int width, int height) {
  const unsigned long w = WindowId();
  // Without a window the result is false and xdotool is not run.
  return w && Xdotool("windowsize --sync " + std::to_string(w) + " " + std::to_string(width) + " " +
                      std::to_string(height))
                  .has_value();
}

bool WindowedGame::HideWindow() {
  const unsigned long w = WindowId();
  return w && Xdotool("windowunmap --sync " + std::to_string(w)).has_value();
}

bool WindowedGame::HideAndShowWindow() {
  const unsigned long w = WindowId();
  const std::string id = std::to_string(w);
  // No --sync here, unlike in HideWindow and ShowWindow: waiting for each step would give the game
  // time to draw between them.
  return w && Xdotool("windowunmap " + id + " windowmap " + id + " windowfocus " + id).has_value();
}

bool WindowedGame::ShowWindow() {
  const unsigned long w = WindowId();
  // Mapping comes first because X refuses the focus to a window that is not viewable.
  return w && Xdotool("windowmap --sync " + std::to_string(w) + " windowfocus --sync " +
                      std::to_string(w))
                  .has_value();
}

bool WindowedGame::ClickWhenReachable(std::string_view suffix, std::chrono::milliseconds timeout) {
  auto line = Dump().WaitFor(
      [&](const DumpLine& l) {
        // The first match alone decides: while it is covered, a later element with the same suffix
        // is not tried.
        const DumpedElement* e = l.Find(suffix);
        return e && Reachable(l, *e);
      },
      timeout);
  if (!line) return false;
  // Looked up again in the returned line, which passed the test above, so it is found. An element
  // at x 100 with width 50 is clicked at 125.
  const DumpedElement* e = line->Find(suffix);
  return QuickClick(e->CenterX(), e->CenterY());
}

}  // namespace chainline_test
