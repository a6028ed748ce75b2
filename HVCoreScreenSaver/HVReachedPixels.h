#pragma once

#include "Platform/Graphics/DamageRegion.h"

#include <cstdint>
#include <vector>

namespace hv {

// Where drawing straight into a bitmap's pixels reached, coarsely: squares of
// `cellSide` pixels, each marked once any pixel of it is laid. Told as
// rectangles, only they count as changed, not the whole box around the
// drawing: a few thin lines across a frame send the display little.
class HVReachedPixels {
public:
    static constexpr int cellSide = 32;

    // Forgets what was reached; only pixels within `bounds` will be.
    void begin(const platform::PixelRect& bounds);
    // Columns `from`..<`to` of rows `top`..<`bottom` were laid (limited to the bounds).
    void reach(int top, int bottom, int from, int to);
    void reach(int row, int from, int to) { reach(row, row + 1, from, to); }
    // The squares reached, rows of them joined where they line up, within the bounds.
    platform::DamageRegion region() const;

private:
    platform::PixelRect m_bounds;
    int m_across = 0;
    int m_down = 0;
    std::vector<std::uint8_t> m_cells; // across, then down
};

} // namespace hv
