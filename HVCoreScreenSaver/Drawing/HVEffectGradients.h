#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Gradient.h"

namespace platform {
class GraphicsContext;
}

namespace hv {

// The geometry of the gradients effects draw, decided once so that every
// effect's gradients look alike. [main thread] for the drawing functions.
struct HV_EXPORT HVEffectGradients {
    HVEffectGradients() = delete;

    struct Axis {
        platform::Point start;
        platform::Point end;
        friend bool operator==(const Axis&, const Axis&) = default;
    };

    struct Circle {
        platform::Point center;
        double radius = 0;
        friend bool operator==(const Circle&, const Circle&) = default;
    };

    // The axis of a linear gradient laid across `rect` at `degrees` from the
    // positive x axis (counter-clockwise, y up): through the centre, from the
    // projection of the rectangle's first corner along that direction to the
    // projection of the last, so the gradient runs from its start colour at
    // one corner to its end colour at the opposite one and covers the whole
    // rectangle.
    static Axis across(platform::Rect rect, double degrees);

    // The circles of a radial gradient in an oval, in the oval's own unit
    // space (the oval is the unit circle there; x and y each stretch by half
    // the oval's width and height): both centred at `relativeCenter` (-1...1
    // on each axis: -1 the left or bottom edge, 0 the centre, 1 the right or
    // top edge), the start a point, the end reaching the oval's rim farthest
    // from that centre. So the gradient's first colour sits at the centre
    // point, its last falls on the far rim, and the whole oval lies inside it.
    static Circle inOval(platform::Point relativeCenter);

    // Fills the current clip with `gradient` along across(rect, degrees),
    // its end colours continuing beyond the axis.
    static void fillAcross(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Rect rect,
        double degrees);

    // Fills the oval of `rect` with `gradient`, from a point at
    // `relativeCenter` out to inOval(relativeCenter), stretched with the oval.
    static void fillOval(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Rect rect,
        platform::Point relativeCenter);
};

} // namespace hv
