/*
 * Decides for each mouse move whether it makes a drop, testing distance first and time second, and
 * records the point and the next allowed time only when it does.
 */
#include "Frameworks/HVBrandingKit/Water/HVMouseDropController.h"

#include "Frameworks/HVBrandingKit/Water/HVWaterRandom.h"

namespace hv {

double HVMouseDropController::nextInterval(double minimum, double maximum)
{
    return HVWaterRandom::delay(randomState, minimum, maximum);
}

bool HVMouseDropController::handleMouseMoved(platform::Point point, double time, const HVWaterConfiguration& configuration, bool mouseDropsEnabled)
{
    // Resetting also rewinds the generator, and the next enabled move drops at once because there
    // is no last point.
    if (!mouseDropsEnabled) {
        reset();
        return false;
    }
    if (lastPoint) {
        const double dx = point.x - lastPoint->x;
        const double dy = point.y - lastPoint->y;
        const double minimum = configuration.minMouseMovement;
        if (dx * dx + dy * dy < minimum * minimum) {
            skippedSmallMoves += 1;
            // With a limit of 15, fourteen short moves are refused and the fifteenth goes on to
            // the time test. If that refuses it, the count stays, so the next short move gets this
            // far too.
            if (skippedSmallMoves < configuration.maxMouseEventsDropped)
                return false;
        }
        if (time < nextDropTime.value_or(time))
            return false;
    }
    lastPoint = point;
    skippedSmallMoves = 0;
    nextDropTime = time + nextInterval(configuration.minimumMouseDropInterval, configuration.maximumMouseDropInterval);
    return true;
}

} // namespace hv
