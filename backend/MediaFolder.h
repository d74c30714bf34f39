// House-ad media served by link from one folder and never from outside it: a link is a relative
// path of plain segments, and every segment is opened beneath the folder without following a
// symbolic link, so neither "..", an absolute path nor a link planted inside leads out.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace backend {

class MediaFolder {
 public:
  static constexpr std::size_t kMaxLinkLength = 255;
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  explicit MediaFolder(std::filesystem::path root) : root_(std::move(root)) {}

  // Segments of letters, digits, '.', '-' and '_', joined by single '/', none "." or "..".
  static engine::Status CheckLink(std::string_view link);

  // The file's bytes. A link that is not allowed fails; an allowed link naming no regular file
  // fails as missing.
  engine::Result<std::string> Read(std::string_view link) const;

  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// "image/png", "video/mp4", ... by the link's extension.
std::string_view MediaContentType(std::string_view link);

}  // namespace backend
