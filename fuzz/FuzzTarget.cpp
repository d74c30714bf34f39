/*
 * Holds the name-to-function table through which the fuzzer and the replay reach a target, and the
 * helpers targets share: the abort on a failed check and a scratch folder per process. The folder
 * is made on the first call to Scratch, and targets empty it before writing their input.
 */
#include "FuzzTarget.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace chainline_fuzz {

namespace {

constexpr std::array kTargets = {
    FuzzTarget{"save_file", &SaveFile},
    FuzzTarget{"scene", &Scene},
    FuzzTarget{"template", &Template},
    FuzzTarget{"project_settings", &ProjectSettings},
    FuzzTarget{"mediation_settings", &MediationSettings},
    FuzzTarget{"key_value_store", &KeyValueStore},
    FuzzTarget{"notifications", &Notifications},
    FuzzTarget{"project_record", &ProjectRecord},
    FuzzTarget{"placements", &Placements},
    FuzzTarget{"mediation_data", &MediationData},
    FuzzTarget{"region", &Region},
    FuzzTarget{"houseads_project_list", &HouseAdProjectList},
    FuzzTarget{"houseads_media_list", &HouseAdMediaList},
    FuzzTarget{"backend_form", &BackendForm},
    FuzzTarget{"backend_request", &BackendRequest},
    FuzzTarget{"wav", &Wav},
};

}  // namespace

std::span<const FuzzTarget> AllTargets() {
  return kTargets;
}

// Matches the whole name exactly; the pointer leads into the static table, so it stays valid for
// the whole run, and an unknown name gives null.
const FuzzTarget* FindTarget(std::string_view name) {
  for (const FuzzTarget& target : kTargets)
    if (target.name == name) return &target;
  return nullptr;
}

void Broken(std::string_view target, std::string_view what) {
  // The views need not end in a null byte, so each length is passed as the precision.
  std::fprintf(stderr, "fuzz target %.*s: check failed: %.*s\n", static_cast<int>(target.size()),
               target.data(), static_cast<int>(what.size()), what.data());
  std::abort();
}

namespace {
// Removed when the process ends normally; a crash leaves it for a look.
struct ScratchFolder {
  // The process id in the name keeps fuzzers running side by side out of each other's files.
  ScratchFolder()
      : path(std::filesystem::temp_directory_path() /
             ("chainline-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};
}  // namespace

const std::filesystem::path& Scratch() {
  static const ScratchFolder folder;
  return folder.path;
}

void EmptyScratch() {
  std::error_code ignored;
  // Only the entries go, not the folder itself, since the constructor that creates it runs just
  // once per process.
  for (const auto& entry : std::filesystem::directory_iterator(Scratch(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  // The stream closes on return, so a reader opened next sees all the bytes.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace chainline_fuzz
