// The readers the fuzzers attack, by name. Each target feeds one input to the real reader's
// public operation and checks what holds for every input (a record written and read back is the
// same record, an index list points into its list...): a broken check aborts, as a sanitizer
// report does. libFuzzer runs one target per executable; the replay runs them all over the
// corpora in the ordinary sanitizer build.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace chainline_fuzz {

struct FuzzTarget {
  std::string_view name;
  void (*run)(std::string_view input);
};

// Every target, in the order `make fuzz` runs them.
std::span<const FuzzTarget> AllTargets();
const FuzzTarget* FindTarget(std::string_view name);

// Aborts with a message naming the check: a fuzzer keeps the input as a finding.
[[noreturn]] void Broken(std::string_view target, std::string_view what);
inline void Check(bool holds, std::string_view target, std::string_view what) {
  if (!holds) Broken(target, what);
}

// A folder of this process's own under the temporary folder, made once and emptied on request.
const std::filesystem::path& Scratch();
void EmptyScratch();
// Writes `bytes` to `file`, replacing it.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// The targets, one per reader.
void SaveFile(std::string_view input);
void Scene(std::string_view input);
void Template(std::string_view input);
void ProjectSettings(std::string_view input);
void MediationSettings(std::string_view input);
void KeyValueStore(std::string_view input);
void Notifications(std::string_view input);
void ProjectRecord(std::string_view input);
void Placements(std::string_view input);
void MediationData(std::string_view input);
void Region(std::string_view input);
void HouseAdProjectList(std::string_view input);
void HouseAdMediaList(std::string_view input);
void BackendForm(std::string_view input);
void BackendRequest(std::string_view input);
void Wav(std::string_view input);

}  // namespace chainline_fuzz
