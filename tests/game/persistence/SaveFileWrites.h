// Every save replaces the file through a rename, so the file's inode changes with each write: an
// unchanged inode means that nothing was written in between.
#pragma once

#include <sys/stat.h>

#include "game/persistence/Varn_SaveSystem.h"

namespace chainline_test {

inline ino_t SaveFileInode() {
  struct stat st {};
  const std::string path = TorvelInteractive::Varn::Generic::Varn_SaveSystem::GetSavePath();
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace chainline_test
