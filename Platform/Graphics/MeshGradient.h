#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <vector>

namespace platform {

// A gradient over a grid of `width` × `height` points, each with a colour.
// Points are in the unit square of the rectangle the mesh fills, (0, 0) at
// its top-left corner, given row by row from the top. Where the mesh leaves
// part of the rectangle uncovered the background shows.
//
// Smoothed (the default), both the surface and the colours follow bicubic
// Hermite curves whose tangents come from the neighbouring points and
// colours, so neither the outline of a cell nor the colour has a corner where
// cells meet; otherwise each cell is a straight-edged patch with its four
// colours blended bilinearly.
struct HV_EXPORT MeshGradient {
    int width = 0;
    int height = 0;
    std::vector<Point> points;
    std::vector<Color> colors;
    Color background;
    bool smoothsColors = true;

    // At least 2 × 2 points, one colour per point, every point finite.
    bool isValid() const;

    // One cubic Bézier patch in the coordinates of the rectangle drawn into
    // (y-up): its four corners in path order, the two control points of each
    // side in path order (side k runs from corner k to corner k + 1), and
    // the colour at each corner.
    struct Patch {
        std::array<Point, 4> corners;
        std::array<Point, 8> controls; // side k: controls[2k], controls[2k + 1]
        std::array<Color, 4> colors;
    };
    // The patches that draw the mesh into `in`: each cell cut into
    // `subdivisions` × `subdivisions` patches when smoothed, one patch per
    // cell otherwise. Empty for an invalid mesh.
    std::vector<Patch> patches(const Rect& in, int subdivisions = defaultSubdivisions) const;
    static constexpr int defaultSubdivisions = 8;

    friend bool operator==(const MeshGradient&, const MeshGradient&) = default;
};

} // namespace platform
