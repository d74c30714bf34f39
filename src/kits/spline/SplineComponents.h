// Registers the spline-path component under the name data files use for it.
#pragma once

#include "engine/ComponentRegistry.h"

namespace kits::spline {

void RegisterSplineComponents(engine::ComponentRegistry& registry);

}  // namespace kits::spline
