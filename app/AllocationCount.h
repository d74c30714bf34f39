// How many times this program has called operator new, for the frame figures; 0 when the build
// does not count (sanitizer builds keep their own allocator hooks).
#pragma once

#include <cstdint>

namespace chainline_app {

std::uint64_t AllocationCount();
bool AllocationsCounted();

}  // namespace chainline_app
