/*
 * Maps a view point to the water grid by turning each coordinate into a fraction of the view, held
 * within 0 to 1, and scaling it by the grid.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationPoint.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

double fraction(double value, double length)
{
    const double f = value / length;
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

} // namespace

HVWaterDrop::Position simulationPoint(platform::Point viewPoint, platform::Size viewSize, HVWaterSimulationSize simulationSize, bool isViewFlipped)
{
    if (!(viewSize.width > 0) || !(viewSize.height > 0) || simulationSize.width <= 0 || simulationSize.height <= 0)
        return {};
    const double nx = fraction(viewPoint.x, viewSize.width);
    double ny = fraction(viewPoint.y, viewSize.height);
    // Unflipped views count y upwards: y = 25 of 100 becomes 0.75, which is row 45 of 60.
    if (!isViewFlipped)
        ny = 1 - ny;
    return { float(simulationSize.width * nx), float(simulationSize.height * ny) };
}

} // namespace hv
