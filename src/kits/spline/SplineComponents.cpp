/*
 * Adds both spline components, the path and its road surface, to the registry, each under a fixed
 * name.
 */
#include "kits/spline/SplineComponents.h"

#include "kits/spline/RoadRibbon.h"
#include "kits/spline/SplinePath.h"

namespace kits::spline {

void RegisterSplineComponents(engine::ComponentRegistry& registry) {
  registry.Register<SplinePath>("SplinePath");
  registry.Register<RoadRibbon>("RoadRibbon");
}

}  // namespace kits::spline
