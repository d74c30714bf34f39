// `chainline balance`: plays every level x selectable rider x autoplay policy over N seeds,
// headless, in parallel worker processes of this executable, and writes the designer's report
// (balance.csv, balance.svg, a table on stdout). Each race runs in a runtime of its own seeded
// from its seed and level, so the same seeds give the same files whatever the number of jobs.
#pragma once

#include <filesystem>
#include <string>

namespace CLI {
class App;
}

namespace chainline {

class BalanceCommand {
 public:
  // Adds the "balance" subcommand to the command line.
  void Declare(CLI::App& app);
  bool Chosen() const;
  int Run(const std::filesystem::path& assets) const;

 private:
  int RunWorker(const std::filesystem::path& assets) const;
  int RunReport(const std::filesystem::path& assets) const;

  CLI::App* command_ = nullptr;
  int seeds_ = 30;
  int jobs_ = 0;  // 0: one per core
  std::string out_ = "balance";
  int shard_ = -1;  // a worker's share of the races; -1 in the parent
};

}  // namespace chainline
