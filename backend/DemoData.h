// The demo data set: this game (as its packaged settings name it) and the projects it advertises,
// with pictures drawn here and short videos made with the ffmpeg command line.
#pragma once

#include <filesystem>
#include <string_view>

#include "backend/Sqlite.h"

namespace backend {

// This game's identity at the demo backend; the packaged settings carry the same values.
inline constexpr int kDemoProjectId = 1027;
inline constexpr std::string_view kDemoSignature = "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5";

// Adds the demo rows in one transaction. With a media folder, also writes the media files that
// are not there yet (an empty path writes none: the rows still name them).
engine::Status SeedDemoData(Database& db, const std::filesystem::path& media);

// Writes the demo pictures and videos into `media`, skipping files already there.
engine::Status WriteDemoMedia(const std::filesystem::path& media);

}  // namespace backend
