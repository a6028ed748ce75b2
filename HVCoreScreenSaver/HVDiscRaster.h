#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

// A layer of antialiased filled discs painted straight into pixels, for
// effects that fill hundreds of small circles a frame: the drawing system
// scan-converts every circle as a path, which costs several times more than
// the few pixels a small disc covers. The layer spans an area of the frame
// at the context's pixel density, starts transparent, takes discs source-over
// in the order they are given, and is then drawn into the frame with the
// context's state, as square tiles of pixels: only the tiles some disc
// touched are kept, cleared and drawn. Composited over the frame it gives what filling
// each disc in turn gives, up to the rounding of edge coverage. [main thread]
class HV_EXPORT HVDiscRaster {
public:
    // No side of a layer exceeds this many pixels; a larger area is refused.
    static constexpr double largestSide = 8192;
    // Pixels on each side of a tile.
    static constexpr int tileSide = 64;

    // One filled circle.
    struct Disc {
        platform::Point centre;
        double diameter = 0;
        platform::Color color;
    };

    // Fills `discs` in order into the current frame of `context`: through a
    // layer over their bounds at the context's pixel density, or one path
    // each when the bounds are too large for a layer.
    void fillDiscs(platform::GraphicsContext& context, const std::vector<Disc>& discs);

    // Starts an empty layer over `area` (user space) with `scale` pixels per
    // point (limited to 1...4). False, with no layer, when the area is not
    // finite and positive or would exceed the largest side: the caller then
    // draws its discs as paths.
    bool begin(platform::Rect area, double scale);
    bool active() const { return m_width > 0; }

    // Fills the disc of `diameter` centred on `centre` (user space) with
    // `color`, over what the layer holds. Parts outside the layer are lost.
    void fillDisc(platform::Point centre, double diameter, const platform::Color& color);

    // Draws the touched tiles into `context` over the layer's area and ends the layer.
    void drawInto(platform::GraphicsContext& context);

    // Pixel size of the current layer (0 when there is none).
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

private:
    std::uint8_t* pixelAt(int row, int column);
    // Makes the tiles under the pixel rows and columns given, clear, where there are none yet.
    void touch(int top, int bottom, int left, int right);

    // Premultiplied RGBA8 tiles, top row first, across then down; empty where untouched.
    std::vector<std::vector<std::uint8_t>> m_tiles;
    int m_tilesAcross = 0;
    std::vector<float> m_coverage;      // one disc's coverage, scratch
    platform::Rect m_area;
    double m_scale = 1;
    int m_width = 0;
    int m_height = 0;
};

} // namespace hv
