// The demo data set: this game (as its packaged settings name it) and the projects it advertises,
// with pictures drawn here and 10 to 12 second videos made with the ffmpeg command line.
#pragma once

#include <filesystem>
#include <string_view>

#include "backend/Database.h"

namespace backend {

// This game's identity at the demo backend; the packaged settings carry the same values.
inline constexpr int kDemoProjectId = 1027;
inline constexpr std::string_view kDemoSignature = "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5";

// With a media folder, first writes and checks the media files (an empty path writes none: the
// rows still name them), then adds the demo rows in one transaction. Rows come last, so a seed
// killed half-way lists no file that is not there; running it again finishes it.
engine::Status SeedDemoData(Database& db, const std::filesystem::path& media);

// What `serve --demo` does: seeds a database that holds no project, and for one that holds the
// demo project makes sure its media are all there (a seed of an older build could stop between
// its rows and its files).
engine::Status EnsureDemoData(Database& db, const std::filesystem::path& media);

// Writes the demo pictures and videos into `media`, keeping files already there that pass the
// check (a picture decodes, a video's container is whole) and removing half-written ones.
engine::Status WriteDemoMedia(const std::filesystem::path& media);

// Whether the file is a whole PNG picture or a whole MP4 container, by its link's extension.
engine::Status CheckDemoMediaFile(const std::filesystem::path& file);

}  // namespace backend
