#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterDrop.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationSize.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

namespace hv {

// Where a point of a view lands on the water grid, in cells with row 0 at the
// top of the view; points outside the view land on its nearest edge. (0, 0)
// for an empty view or grid.
HV_EXPORT HVWaterDrop::Position simulationPoint(platform::Point viewPoint, platform::Size viewSize, HVWaterSimulationSize simulationSize,
    bool isViewFlipped);

} // namespace hv
