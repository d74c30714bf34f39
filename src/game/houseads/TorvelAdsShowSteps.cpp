/*
 * Turns a cached file into a texture for the shows by checking presence, then picture size, then
 * decoding. A file that fails the size check or the decode is warned about and deleted; a missing
 * one gives nullptr without a warning.
 */
#include "game/houseads/TorvelAdsShowSteps.h"

#include "engine/Files.h"
#include "engine/Result.h"
#include "engine/Texture.h"
#include "game/houseads/TorvelAdsCache.h"

namespace TorvelInteractive::TorvelAds::show_steps {

using Shared::SharedUtils;

bool OnDisk(const std::string& file) {
  return !file.empty() && TorvelAdsCache::FileExists(file);
}

Texture Decode(const std::string& file) {
  if (!OnDisk(file)) return nullptr;
  if (engine::Status size = TorvelAdsCache::CheckPictureSize(file); !size) {
    SharedUtils::ShowWarning_Sylvex("House ad picture not shown: " + size.message());
    engine::files::Remove(file);
    return nullptr;
  }
  engine::Result<Texture> picture = engine::LoadTexture(file);
  if (!picture.ok()) {
    SharedUtils::ShowWarning_Sylvex("House ad picture not shown: " + picture.message());
    engine::files::Remove(file);
    return nullptr;
  }
  return *picture;
}

bool DecodeBoth(const std::string& iconFile, const std::string& pictureFile, Texture& icon,
                Texture& picture) {
  // Both files are decoded even when the first fails, so two bad files are removed in one pass.
  icon = Decode(iconFile);
  picture = Decode(pictureFile);
  return icon && picture;
}

}  // namespace TorvelInteractive::TorvelAds::show_steps
