/*
 * Runs the balance subcommand, either as the parent that makes the report or as one of its
 * workers. The parent reads the race matrix, starts copies of this executable with a hidden worker
 * number, and gathers the lines they print through one pipe each. A race's number in the matrix is
 * what ties the two sides together: workers step through the numbers, Collect files rows by them,
 * and Summarise and Group rely on their order to find a level, rider and policy. The CSV, the SVG
 * and the printed table are all made from the same summaries.
 */
#include "app/Balance.h"

#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Result.h"
#include "engine/Runtime.h"
#include "game/BalanceRace.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"

extern char** environ;

namespace chainline {

namespace {

namespace fs = std::filesystem;
using namespace TorvelInteractive;
using Varn::GamePlay::Autoplay;
using Varn::GamePlay::AutoplayPolicy;

using BalanceMatrix = TorvelInteractive::BalanceMatrix;
using BalanceRow = TorvelInteractive::BalanceRow;
// The order of this list is the policy index used by Group, by the rows of kTargets and by the
// report's columns.
constexpr auto& kPolicies = TorvelInteractive::kBalancePolicies;
constexpr int kPolicyCount = TorvelInteractive::kBalancePolicyCount;

// The races' data folders are thrown away: in memory where the system offers a folder there, so
// their saves cost no disk writes or syncs.
fs::path ScratchFolder() {
  const fs::path shared = "/dev/shm";
  // Making entries in a folder takes both write and search permission, hence W_OK and X_OK
  // together; otherwise the system's temporary folder serves.
  if (engine::files::InMemory(shared) && ::access(shared.c_str(), W_OK | X_OK) == 0) return shared;
  return fs::temp_directory_path();
}

engine::Result<fs::path> FreshFolder() {
  // mkdtemp replaces the X's in place, so the pattern is a writable string and holds the real
  // folder name afterwards. The caller has to remove the folder.
  std::string pattern = (ScratchFolder() / "chainline-balance-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    return engine::Fail("cannot make a folder from " + pattern + ": " + std::strerror(errno));
  return fs::path(pattern);
}

// ---- the parent: workers, progress, report ----

struct Worker {
  // Plain handles with no destructor: Collect closes `out` and waits for `pid`.
  pid_t pid = -1;
  int out = -1;
  std::string pending;
};

// Starts this same executable with its stdout joined to a pipe and returns the pipe's read end.
// `args` includes the program name as its first entry.
engine::Result<Worker> SpawnWorker(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return engine::Fail(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these out in the order added: the write end has to become stdout before the
  // original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Worker w;
  const int rc = posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  // The parent also gives up its copy of the write end: while it stayed open, reading the pipe
  // would never reach end of file and Collect would wait for ever.
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    // posix_spawn returns its error number rather than setting errno.
    return engine::Fail(std::string("cannot start a worker: ") + std::strerror(rc));
  }
  w.out = fds[0];
  return w;
}

// "i win position finish crashes brake", as a worker prints it.
bool ParseLine(const std::string& line, int& index, BalanceRow& row) {
  std::istringstream in(line);
  int win = 0;
  in >> index >> win >> row.position >> row.finish >> row.crashes >> row.brake >> row.lineUp;
  row.win = win != 0;
  return static_cast<bool>(in);
}

void DrawProgress(int done, int total) {
  constexpr int kWidth = 40;
  // Redrawn once per percent, so a long run does not flood a log.
  if (done != total && done > 0 && done * 100 / total == (done - 1) * 100 / total) return;
  // A total of 0 draws a full bar instead of dividing by zero; the percent test above is skipped
  // then as well, since done equals total.
  const int filled = total ? done * kWidth / total : kWidth;
  std::fprintf(stderr, "\r[%s%s] %d/%d races", std::string(filled, '#').c_str(),
               std::string(kWidth - filled, '.').c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Reads all the pipes until each has ended, then waits for the processes. Rows are stored by race
// number, so the result does not depend on which worker finishes first.
engine::Result<std::vector<BalanceRow>> Collect(const BalanceMatrix& m,
                                                std::vector<Worker> workers) {
  std::vector<std::optional<BalanceRow>> rows(m.Races());
  int done = 0;
  DrawProgress(0, m.Races());
  std::vector<pollfd> fds;
  // fds[k] belongs to workers[k], so entries are never removed; a finished one gets descriptor -1,
  // which poll ignores.
  for (const auto& w : workers) fds.push_back({w.out, POLLIN, 0});
  std::size_t open = workers.size();
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
      return engine::Fail(std::string("poll: ") + std::strerror(errno));
    for (std::size_t k = 0; k < fds.size(); ++k) {
      // A hang-up counts as readable because the last bytes, and then the end of file, are still
      // to be read.
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
      // End of file, or a read error, which ends the pipe too; any rows lost that way show up in
      // the count of races below.
      if (got <= 0) {
        ::close(fds[k].fd);
        fds[k].fd = -1;
        --open;
        continue;
      }
      // A read may stop in the middle of a line, so the tail is kept per worker until its newline
      // arrives.
      std::string& pending = workers[k].pending;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        int index = -1;
        BalanceRow row;
        // Lines that do not parse, numbers outside the matrix and repeats are dropped, so `done`
        // counts distinct races.
        if (ParseLine(pending.substr(0, end), index, row) && index >= 0 && index < m.Races() &&
            !rows[index]) {
          rows[index] = row;
          DrawProgress(++done, m.Races());
        }
        pending.erase(0, end + 1);
      }
    }
  }
  bool failed = false;
  // Every pipe has ended by now, so no worker can be stuck writing to a full one. waitpid comes
  // before the test so that each child is reaped even after an earlier one has failed.
  for (const auto& w : workers) {
    int status = 0;
    ::waitpid(w.pid, &status, 0);
    failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  if (failed || done != m.Races())
    return engine::Fail("a worker failed: " + std::to_string(done) + " of " +
                        std::to_string(m.Races()) + " races came back");
  std::vector<BalanceRow> out;
  // Each optional holds a row here, because `done` equals the number of races.
  for (const auto& r : rows) out.push_back(*r);
  return out;
}

// One level, rider and policy over all its seeds. Summarise first adds up winRate, crashes and
// brake, then divides them by the races.
struct Summary {
  int races = 0;
  double winRate = 0, finishMean = 0, finishSd = 0, positionMean = 0, positionSd = 0;
  double crashes = 0, brake = 0;
  int lineUps = 0;  // different pairs of AI riders met
};

// The spread is the sample standard deviation, dividing by n - 1: for 1, 3 and 5 the mean is 3,
// the squares add up to 8, and the spread is the root of 8 / 2, which is 2. No values give 0 for
// both, and a single value has spread 0.
void MeanAndSpread(const std::vector<double>& v, double& mean, double& sd) {
  mean = sd = 0;
  if (v.empty()) return;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  if (v.size() < 2) return;
  double sum = 0;
  for (double x : v) sum += (x - mean) * (x - mean);
  sd = std::sqrt(sum / static_cast<double>(v.size() - 1));
}

// Summaries by level, rider and policy.
std::vector<Summary> Summarise(const BalanceMatrix& m, const std::vector<BalanceRow>& rows) {
  // A group is a run of `seeds` neighbouring rows, so the seed has to be the fastest-changing part
  // of a race's number. With 30 seeds, group 2 is rows 60 to 89.
  const int groups = m.Races() / m.seeds;
  std::vector<Summary> out(groups);
  for (int g = 0; g < groups; ++g) {
    std::vector<double> finish, position;
    std::set<std::string> lineUps;
    Summary& s = out[g];
    for (int k = 0; k < m.seeds; ++k) {
      const BalanceRow& r = rows[g * m.seeds + k];
      ++s.races;
      s.winRate += r.win;
      s.crashes += r.crashes;
      s.brake += r.brake;
      lineUps.insert(r.lineUp);
      finish.push_back(r.finish);
      position.push_back(r.position);
    }
    s.winRate /= s.races;
    s.crashes /= s.races;
    s.brake /= s.races;
    s.lineUps = static_cast<int>(lineUps.size());
    MeanAndSpread(finish, s.finishMean, s.finishSd);
    MeanAndSpread(position, s.positionMean, s.positionSd);
  }
  return out;
}

// Index of a summary, with policy changing fastest, then rider, then level. With 2 riders and 3
// policies, level 1, rider 1, policy 2 is (1 * 2 + 1) * 3 + 2 = 11.
int Group(const BalanceMatrix& m, int level, int rider, int policy) {
  return (level * static_cast<int>(m.riders.size()) + rider) * kPolicyCount + policy;
}

// Text past 511 characters is cut off, so long output is built from several calls. Strings must be
// passed as c_str().
std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Csv(const BalanceMatrix& m, const std::vector<Summary>& sums) {
  std::string out =
      "level,rider,policy,races,win_rate,finish_mean_s,finish_sd_s,position_mean,position_sd,"
      "crashes_per_race,brake_s_per_race,ai_lineups\n";
  for (int l = 0; l < static_cast<int>(m.levels.size()); ++l)
    for (int r = 0; r < static_cast<int>(m.riders.size()); ++r)
      for (int p = 0; p < kPolicyCount; ++p) {
        const Summary& s = sums[Group(m, l, r, p)];
        out += Format("%s,%s,%s,%d,%.4f,%.2f,%.2f,%.3f,%.3f,%.3f,%.2f,%d\n", m.levels[l].c_str(),
                      m.riders[r].c_str(), std::string(Autoplay::PolicyName(kPolicies[p])).c_str(),
                      s.races, s.winRate, s.finishMean, s.finishSd, s.positionMean, s.positionSd,
                      s.crashes, s.brake, s.lineUps);
      }
  return out;
}

// The win rates the levels are tuned to with the default rider, by policy: the tutorial, levels
// 1 and 2, levels 3 on.
struct Band {
  double low, high;
};
// Rows follow the order of kPolicies.
constexpr Band kTargets[kPolicyCount][3] = {
    {{1, 1}, {0, 0.5}, {0, 0.15}},
    {{1, 1}, {0.55, 0.85}, {0.3, 0.65}},
    {{1, 1}, {0.9, 1}, {0.85, 1}},
};

// One panel per policy: win rate by level, a line per rider, the target band shaded.
std::string Svg(const BalanceMatrix& m, const std::vector<Summary>& sums) {
  constexpr int kPanelW = 360, kPanelH = 260, kLeft = 50, kTop = 50, kPlotW = 290, kPlotH = 170;
  const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e"};
  const int levels = static_cast<int>(m.levels.size());
  std::string out = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
      "font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
      "<text x=\"10\" y=\"22\" font-size=\"16\">Win rate per level, %d seeds per point</text>\n",
      kPanelW * kPolicyCount + 20, kPanelH + 70, m.seeds);
  // Whole pixels, with the levels spread over the plot's width: with 11 levels, level 2 in panel 1
  // is at 360 + 50 + 2 * 290 / 10 = 468. A single level sits at the left edge, which avoids
  // dividing by zero.
  auto xOf = [&](int panel, int level) {
    return panel * kPanelW + kLeft + (levels > 1 ? level * kPlotW / (levels - 1) : 0);
  };
  // SVG's y grows downwards, so a rate of 1 is at 50, the top of the plot, and 0 at 220.
  auto yOf = [&](double rate) { return kTop + kPlotH - rate * kPlotH; };
  for (int p = 0; p < kPolicyCount; ++p) {
    const int x0 = p * kPanelW + kLeft;
    out += Format("<text x=\"%d\" y=\"%d\" font-size=\"14\">%s</text>\n", x0, kTop - 10,
                  std::string(Autoplay::PolicyName(kPolicies[p])).c_str());
    for (int l = 0; l < levels; ++l) {
      const Band band = kTargets[p][l == 0 ? 0 : (l <= 2 ? 1 : 2)];
      // Each level's band reaches halfway to its neighbours and is clipped to the plot: with 11
      // levels half is 14.5, so level 0 is shaded from 50 to 64.5. A band such as {1, 1} has no
      // height, so at least 2 pixels are drawn.
      const double half = levels > 1 ? kPlotW / (levels - 1) / 2.0 : 10;
      out += Format(
          "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#e8f4e8\"/>\n",
          std::max<double>(x0, xOf(p, l) - half), yOf(band.high),
          std::min<double>(x0 + kPlotW, xOf(p, l) + half) - std::max<double>(x0, xOf(p, l) - half),
          std::max(yOf(band.low) - yOf(band.high), 2.0));
    }
    for (int tick = 0; tick <= 4; ++tick) {
      const double y = yOf(tick / 4.0);
      out += Format(
          "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>"
          "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%d%%</text>\n",
          x0, y, x0 + kPlotW, y, x0 - 6, y + 4, tick * 25);
    }
    for (int l = 0; l < levels; ++l)
      out += Format("<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n", xOf(p, l),
                    kTop + kPlotH + 18, l == 0 ? "T" : std::to_string(l).c_str());
    for (int r = 0; r < static_cast<int>(m.riders.size()); ++r) {
      std::string points;
      for (int l = 0; l < levels; ++l)
        points += Format("%d,%.1f ", xOf(p, l), yOf(sums[Group(m, l, r, p)].winRate));
      // Colours repeat after five riders; the legend below uses the same r % 5 so the two agree.
      out += Format("<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" points=\"%s\"/>\n",
                    colours[r % 5], points.c_str());
    }
  }
  for (int r = 0; r < static_cast<int>(m.riders.size()); ++r)
    out += Format(
        "<rect x=\"%d\" y=\"%d\" width=\"14\" height=\"4\" fill=\"%s\"/>"
        "<text x=\"%d\" y=\"%d\">%s</text>\n",
        kLeft + r * 180, kPanelH + 40, colours[r % 5], kLeft + r * 180 + 20, kPanelH + 45,
        m.riders[r].c_str());
  out += Format(
      "<text x=\"%d\" y=\"%d\">level (T: tutorial); shaded: the rates the levels are tuned "
      "to with the first rider</text>\n</svg>\n",
      kLeft, kPanelH + 62);
  return out;
}

// The part after the last underscore. Without one, rfind gives npos, npos + 1 wraps to 0, and the
// whole name is kept.
std::string ShortName(const std::string& rider) {
  return rider.substr(rider.rfind('_') + 1);
}

// Win rates: a column per policy and rider, a row per level.
std::string Table(const BalanceMatrix& m, const std::vector<Summary>& sums) {
  const int riders = static_cast<int>(m.riders.size());
  std::string out = Format("%-10s", "");
  // A rider's column takes 7 characters, a space and 6 for the value. The heading has its own
  // space after the bar, hence the minus 1: two riders give a heading 13 wide.
  for (int p = 0; p < kPolicyCount; ++p)
    out +=
        Format(" | %-*s", riders * 7 - 1, std::string(Autoplay::PolicyName(kPolicies[p])).c_str());
  out += Format("\n%-10s", "win rate");
  for (int p = 0; p < kPolicyCount; ++p) {
    out += " |";
    for (int r = 0; r < riders; ++r)
      out += Format(" %6s", ShortName(m.riders[r]).substr(0, 6).c_str());
  }
  out += "\n";
  for (int l = 0; l < static_cast<int>(m.levels.size()); ++l) {
    out += Format("%-10s", m.levels[l].c_str());
    for (int p = 0; p < kPolicyCount; ++p) {
      out += " |";
      for (int r = 0; r < riders; ++r)
        out += Format(" %5.0f%%", 100 * sums[Group(m, l, r, p)].winRate);
    }
    out += "\n";
  }
  return out;
}

}  // namespace

// The options are bound to this object's fields, so it has to stay in place until parsing is done.
// The empty group keeps --worker out of the help text.
void BalanceCommand::Declare(CLI::App& app) {
  command_ = app.add_subcommand(
      "balance",
      "Play every level x selectable rider x autoplay policy over N seeds, headless, and write "
      "balance.csv and balance.svg");
  command_->add_option("--seeds", seeds_, "Seeds per level, rider and policy (default 30)")
      ->check(CLI::Range(1, 100000));
  command_->add_option("--jobs", jobs_, "Parallel worker processes (default: one per core)")
      ->check(CLI::Range(1, 1024));
  command_->add_option("--out", out_, "Folder for the report (default: balance)");
  // A worker plays every J-th race from its number on and prints one line per race.
  command_->add_option("--worker", shard_)->group("");
}

bool BalanceCommand::Chosen() const {
  return command_ && command_->parsed();
}

// Only the parent's command line to a worker sets shard_; its default of -1 selects the report.
int BalanceCommand::Run(const fs::path& assets) const {
  engine::Log::SetEcho(false);
  return shard_ >= 0 ? RunWorker(assets) : RunReport(assets);
}

// Plays this worker's share in a scratch folder of its own. It builds the matrix itself, so it
// needs the same assets and seed count as the parent for the race numbers to mean the same.
int BalanceCommand::RunWorker(const fs::path& assets) const {
  auto data = FreshFolder();
  if (!data) {
    std::fprintf(stderr, "chainline: balance: %s\n", data.message().c_str());
    return 1;
  }
  auto matrix = TorvelInteractive::ReadBalanceMatrix(assets, *data, seeds_);
  int status = 0;
  if (!matrix) {
    std::fprintf(stderr, "chainline: balance: %s\n", matrix.message().c_str());
    status = 1;
  }
  const int jobs = std::max(jobs_, 1);
  // With 4 jobs, worker 1 plays races 1, 5, 9 and so on, so the shares never overlap and together
  // cover the matrix.
  for (int i = shard_; matrix && i < matrix->Races(); i += jobs) {
    const TorvelInteractive::BalanceCell cell = TorvelInteractive::BalanceCellOf(*matrix, i);
    auto row = TorvelInteractive::PlayBalanceRace(assets, *data, cell);
    if (!row) {
      std::fprintf(stderr, "chainline: balance: %s rider %d seed %d: %s\n",
                   matrix->levels[cell.level].c_str(), cell.rider, cell.seed,
                   row.message().c_str());
      // The failing exit status makes the parent reject the whole run, so the remaining races are
      // not played.
      status = 1;
      break;
    }
    // The fields and their order have to match ParseLine, which splits on white space.
    std::printf("%d %d %d %.4f %d %.4f %s\n", i, row->win ? 1 : 0, row->position, row->finish,
                row->crashes, row->brake, row->lineUp.c_str());
    // Stdout is a pipe here and so buffered in blocks; flushing each line keeps the parent's
    // progress bar moving.
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(*data, ec);
  return status;
}

int BalanceCommand::RunReport(const fs::path& assets) const {
  auto fail = [](const std::string& message) {
    std::fprintf(stderr, "chainline: balance: %s\n", message.c_str());
    return 1;
  };
  // The folder is checked first, so a bad --out never costs a whole simulation.
  const fs::path out(out_);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return fail("cannot make " + out.string() + ": " + ec.message());
  auto data = FreshFolder();
  if (!data) return fail(data.message());
  // The parent needs the matrix only for its size and names, so the scratch folder goes as soon as
  // it is read, whether or not that worked.
  auto matrix = TorvelInteractive::ReadBalanceMatrix(assets, *data, seeds_);
  fs::remove_all(*data, ec);
  if (!matrix) return fail(matrix.message());
  // hardware_concurrency may return 0 when the number is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // No more workers than races: 16 jobs for 6 races become 6.
  const int jobs = std::min(jobs_ > 0 ? jobs_ : cores, matrix->Races());
  std::vector<Worker> workers;
  for (int k = 0; k < jobs; ++k) {
    // Workers get the resolved job count, not jobs_, because it is their step through the races; a
    // different value would leave races out or play them twice.
    auto worker = SpawnWorker({"chainline", "--assets", assets.string(), "balance", "--seeds",
                               std::to_string(seeds_), "--jobs", std::to_string(jobs), "--worker",
                               std::to_string(k)});
    if (!worker) return fail(worker.message());
    workers.push_back(*worker);
  }
  auto rows = Collect(*matrix, std::move(workers));
  if (!rows) return fail(rows.message());
  const auto sums = Summarise(*matrix, *rows);
  for (const auto& [name, text] :
       {std::pair{"balance.csv", Csv(*matrix, sums)}, std::pair{"balance.svg", Svg(*matrix, sums)}})
    if (auto written = engine::files::WriteAtomically(out / name, text); !written)
      return fail(written.message());
  std::printf("%s", Table(*matrix, sums).c_str());
  std::printf("%d races over %d seeds; report in %s\n", matrix->Races(), seeds_,
              (out / "balance.csv").c_str());
  return 0;
}

}  // namespace chainline
