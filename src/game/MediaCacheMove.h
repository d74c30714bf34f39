// Earlier versions kept the house-ad media in the data folder; the cache has its own folder now.
// The project folders found in the data folder move to the cache folder once, so nothing is
// downloaded again for it, or go when the cache already has that project.
#pragma once

#include <filesystem>

namespace TorvelInteractive {

struct MediaCacheMove {
  int moved = 0;    // project folders now in the cache folder
  int removed = 0;  // project folders the cache already had, or that could not be moved
};

// Moves the project folders (decimal names) found directly in `dataFolder` into `cacheFolder`:
// by renaming, or across file systems by copying and then removing. One log line says what was
// done; nothing happens when the folders are the same or no project folder is left.
MediaCacheMove MoveMediaCacheOutOfDataFolder(const std::filesystem::path& dataFolder,
                                             const std::filesystem::path& cacheFolder);

}  // namespace TorvelInteractive
