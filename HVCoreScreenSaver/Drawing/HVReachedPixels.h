#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/DamageRegion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

// Where drawing straight into a bitmap's pixels reached, coarsely: squares of
// `cellSide` pixels, each marked once any pixel of it is laid. Told as
// rectangles, only they count as changed, not the whole box around the
// drawing: a few thin lines across a frame send the display little.
class HV_EXPORT HVReachedPixels {
public:
    static constexpr int cellSide = 32;

    // Forgets what was reached; only pixels within `bounds` will be.
    void begin(const platform::PixelRect& bounds);
    // Columns `from`..<`to` of rows `top`..<`bottom` were laid (limited to the bounds).
    // Inline: called for every run of pixels a line lays.
    void reach(int top, int bottom, int from, int to)
    {
        top = std::max(top, m_bounds.top);
        bottom = std::min(bottom, m_bounds.bottom);
        from = std::max(from, m_bounds.left);
        to = std::min(to, m_bounds.right);
        if (bottom <= top || to <= from)
            return;
        const int lastRow = (bottom - 1 - m_bounds.top) / cellSide;
        const int firstColumn = (from - m_bounds.left) / cellSide;
        const int lastColumn = (to - 1 - m_bounds.left) / cellSide;
        for (int row = (top - m_bounds.top) / cellSide; row <= lastRow; ++row) {
            std::uint8_t* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_across);
            std::fill(cells + firstColumn, cells + lastColumn + 1, std::uint8_t { 1 });
        }
    }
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
