#pragma once

// Internal to the text module: colour components as Pango takes them.

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace platform {

inline guint16 toColor16(double component)
{
    double c = std::isfinite(component) ? std::clamp(component, 0.0, 1.0) : 0;
    return static_cast<guint16>(std::lround(c * 65535));
}

// Pango treats a foreground alpha of 0 as "not set" and draws opaque, so
// the smallest value stands for invisible (it rounds to 0 in 8-bit pixels).
inline guint16 toAlpha16(double alpha)
{
    return std::max<guint16>(toColor16(alpha), 1);
}

} // namespace platform
