// Replays inputs through a target, the way libFuzzer would run them, without libFuzzer: the
// corpora and every past finding run under the ordinary sanitizer build as regression tests.
//
//   chainline_fuzz_replay TARGET FOLDER_OR_FILE...
//   chainline_fuzz_replay --list
//   chainline_fuzz_replay --check-corpora CORPUS_FOLDER   (every target has its seeds)
//
// A crash, a sanitizer report or a broken check ends the run there (the input is named first).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const fs::path& where) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (fs::is_regular_file(where, ec)) return {where};
  for (const auto& entry : fs::recursive_directory_iterator(where, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list") {
    for (const auto& target : chainline_fuzz::AllTargets())
      std::printf("%.*s\n", static_cast<int>(target.name.size()), target.name.data());
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--check-corpora") {
    int missing = 0;
    for (const auto& target : chainline_fuzz::AllTargets()) {
      const fs::path seeds = fs::path(argv[2]) / std::string(target.name);
      if (Inputs(seeds).empty()) {
        std::fprintf(stderr, "fuzz target %s has no seed corpus in %s\n", seeds.filename().c_str(),
                     seeds.c_str());
        ++missing;
      }
    }
    return missing == 0 ? 0 : 1;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER_OR_FILE... | --list\n", argv[0]);
    return 2;
  }
  const chainline_fuzz::FuzzTarget* target = chainline_fuzz::FindTarget(argv[1]);
  if (!target) {
    std::fprintf(stderr, "no fuzz target named \"%s\" (--list names them)\n", argv[1]);
    return 2;
  }
  std::size_t replayed = 0;
  for (int i = 2; i < argc; ++i) {
    if (!fs::exists(argv[i])) continue;  // a target without findings has no findings folder
    for (const fs::path& file : Inputs(argv[i])) {
      std::fprintf(stderr, "%s\n", file.c_str());
      std::fflush(stderr);
      target->run(Read(file));
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "%s: no inputs to replay\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu inputs replayed\n", argv[1], replayed);
  return 0;
}
