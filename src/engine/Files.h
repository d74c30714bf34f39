// File helpers. Every file the game writes goes through WriteAtomically, so a crash or power loss
// leaves either the old or the new content, never a torn or empty file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace engine::files {

// Writes a temporary file in the same folder, fsyncs it, renames it over `path` and fsyncs the
// folder (no fsyncs on a file system in memory, which has no disk to reach). On failure the old
// file is left untouched, no temporary file remains, and the error names the path and the system
// error.
Status WriteAtomically(const std::filesystem::path& path, std::string_view content);

// For writers that stream: an empty private file next to `path`, to be filled and then either
// committed with CommitTempFile or removed. An error naming the path when it can't be made.
Result<std::filesystem::path> CreateTempFileFor(const std::filesystem::path& path);
// Fsyncs the filled temporary file, renames it over `path` and fsyncs the folder, as
// WriteAtomically does; on failure the temporary file is removed and the old file left alone.
Status CommitTempFile(const std::filesystem::path& temp, const std::filesystem::path& path);

// Whether `name` (a file name, no folder) is one of the temporary files made above:
// ".<file name>.XXXXXX", the last six letters or digits.
bool IsTempFileName(std::string_view name);
// Removes the temporary files a writer left in `folder` (not below it) when it never finished,
// as a killed process does; returns how many went. Only for a folder no writer is using now.
int RemoveLeftoverTempFiles(const std::filesystem::path& folder);

// The whole file, byte for byte; an error naming the path and the system error when it can't be
// read, marked missing when there is no such file.
Result<std::string> ReadText(const std::filesystem::path& path);

// Whether `path` lies on a file system kept in memory (tmpfs, ramfs): gone at power-off, so the
// writes above skip their fsyncs there.
bool InMemory(const std::filesystem::path& path);

bool Exists(const std::filesystem::path& path);
// True when nothing is at `path` afterwards (also when nothing was there).
bool Remove(const std::filesystem::path& path);
// True when `path` is a folder afterwards.
bool CreateDirectories(const std::filesystem::path& path);

// Renames `file` to file+suffix, replacing an older one; the new path, or an error naming both.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                        std::string_view suffix = ".corrupt");

// The per-user folders of the XDG base directories: $XDG_DATA_HOME/<folderName> when that is an
// absolute path, else $HOME/.local/share/<folderName>; likewise $XDG_CACHE_HOME (~/.cache) for
// what can be fetched again, and $XDG_STATE_HOME (~/.local/state) for logs.
std::filesystem::path DefaultDataFolder(std::string_view folderName);
std::filesystem::path DefaultCacheFolder(std::string_view folderName);
std::filesystem::path DefaultStateFolder(std::string_view folderName);

}  // namespace engine::files
