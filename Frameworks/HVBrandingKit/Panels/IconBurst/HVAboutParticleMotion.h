#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationStyle.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutRandomSource.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <vector>

namespace hv {

// A velocity or an acceleration in the screen's points (y up).
struct HVAboutVector {
    double dx = 0;
    double dy = 0;
    friend constexpr bool operator==(const HVAboutVector&, const HVAboutVector&) = default;
};

// The motion of one flying icon: made once with its style, spawn point, the
// screen area and a random source, then advanced by time steps. Seconds,
// points, points per second, radians. A plain value with no platform state.
struct HV_EXPORT HVAboutParticleMotion {
    HVAboutAnimationStyle style;
    platform::Point origin;
    platform::Point position;
    HVAboutVector velocity;
    HVAboutVector acceleration;
    double age = 0;
    double phaseRemaining = 0;
    bool isMoving = true;
    bool isRolling = false;
    std::vector<platform::Point> controlPoints;
    double initialAngle = 0;
    double rotation = 0;
    double spin = 0;

    // Draws in the order the style's laws list them; every draw is kept
    // inside its range (see drawClamped).
    HVAboutParticleMotion(HVAboutAnimationStyle style, platform::Point origin, const platform::Rect& bounds, int index,
                          const HVAboutRandomSource& random);

    // Advances by `dt` seconds and returns how many bounces happened (only
    // marbles bounce). A step that is not a finite positive number changes
    // nothing; the age never passes the style's lifetime.
    int advance(double dt, const platform::Rect& bounds, double radius, const HVAboutRandomSource& random);

    // How long a particle of the style lives, in seconds.
    static double lifetime(HVAboutAnimationStyle style);

private:
    int integrate(double dt, const platform::Rect& bounds, double radius, const HVAboutRandomSource& random);
    void endDartPhase(const HVAboutRandomSource& random);
    int bounceMarble(const platform::Rect& bounds, double radius);
};

} // namespace hv
