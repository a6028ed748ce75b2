#pragma once

#include <vector>

namespace platform {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// How a path is stroked. A plain value: the default is a 1-point line with
// butt caps and mitred joins, no dashes.
struct StrokeStyle {
    double lineWidth = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dashes; // on/off lengths; empty draws a solid line
    double dashPhase = 0;

    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

} // namespace platform
