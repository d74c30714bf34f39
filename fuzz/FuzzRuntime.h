// A runtime for the targets whose readers live on one: made fresh for each input, on the manual
// clock, with its data folder emptied and the packaged assets.
#pragma once

#include "engine/Runtime.h"

namespace chainline_fuzz {

// The game's runtime (its components registered) when `game`, else a bare one. It lives until
// the next call; the earlier one is gone first (one runtime at a time).
engine::Runtime& FreshRuntime(bool game);

}  // namespace chainline_fuzz
