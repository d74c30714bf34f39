/*
 * Turns stored integers into optional window choices, left empty when absent or unusable, and
 * writes changed choices back through one helper.
 */
#include "engine/KeptWindow.h"

namespace engine {

namespace {

void Keep(KeyValueStore& store, std::string_view key, int value) {
  // A missing key is written whatever GetInt gives for it, so a first "off" is recorded too.
  if (!store.HasKey(key) || store.GetInt(key) != value) store.SetInt(key, value);
}

}  // namespace

KeptWindow KeptWindow::Read(const KeyValueStore& store) {
  KeptWindow kept;
  if (store.HasKey(kFullscreenKey)) kept.fullscreen = store.GetInt(kFullscreenKey) != 0;
  const Size size{store.GetInt(kWidthKey), store.GetInt(kHeightKey)};
  // Both sides or neither: 1280 by 0 leaves the size empty.
  if (size.width > 0 && size.height > 0) kept.size = size;
  return kept;
}

void KeptWindow::KeepFullscreen(KeyValueStore& store, bool on) {
  Keep(store, kFullscreenKey, on ? 1 : 0);
}

void KeptWindow::KeepSize(KeyValueStore& store, Size size) {
  Keep(store, kWidthKey, size.width);
  Keep(store, kHeightKey, size.height);
}

}  // namespace engine
