#pragma once

#include "Platform/Graphics/Path.h"

namespace hvtools {

// One stroke of an ink brush along a cubic curve: it swells from a fine point
// to `width` and thins to a point again, as a loaded brush does when it is
// pressed and lifted. The result is an outline to fill, not a line to stroke.
struct BrushStroke {
    platform::Point start;
    platform::Point control1;
    platform::Point control2;
    platform::Point end;
    double width = 1;
    // Below 1 the widest point moves toward the start (a stroke that is
    // pressed hard and then dragged out); above 1 toward the end.
    double bias = 1;
    // How quickly the stroke reaches its width: small values keep it nearly
    // even along its length (a leg, a stem), 1 gives a round swell.
    double fullness = 0.55;
    // A slow, fixed wobble of the width, as a fraction of it, so long strokes
    // do not look mechanical. Deterministic: the phase is part of the stroke.
    double wobble = 0;
    double wobblePhase = 0;

    // The filled outline, from `samples` points along each side.
    platform::Path outline(int samples = 96) const;
};

} // namespace hvtools
