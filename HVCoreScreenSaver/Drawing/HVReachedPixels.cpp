/*
 * Keeps a coarse grid of marks over a drawing area and turns it into rectangles that count as
 * changed. begin() sizes and clears the grid, the header's reach() marks it, and region() reads
 * the marks without clearing them, so they add up until the next begin().
 */
#include "HVCoreScreenSaver/Drawing/HVReachedPixels.h"

#include <algorithm>
#include <cstddef>

namespace hv {

void HVReachedPixels::begin(const platform::PixelRect& bounds)
{
    m_bounds = bounds;
    // Rounded up so that a partial square at the edge gets a cell: 100 pixels across give (100 +
    // 31) / 32 = 4.
    m_across = bounds.isEmpty() ? 0 : (bounds.width() + cellSide - 1) / cellSide;
    m_down = bounds.isEmpty() ? 0 : (bounds.height() + cellSide - 1) / cellSide;
    m_cells.assign(static_cast<std::size_t>(m_across) * static_cast<std::size_t>(m_down), 0);
}

platform::DamageRegion HVReachedPixels::region() const
{
    // Runs of squares along each row; a run lined up with one just above
    // lengthens that one's rectangle.
    std::vector<platform::PixelRect> rects;
    std::vector<platform::PixelRect> above;
    std::vector<platform::PixelRect> here;
    for (int row = 0; row < m_down; ++row) {
        const int top = m_bounds.top + row * cellSide;
        const int bottom = std::min(top + cellSide, m_bounds.bottom);
        const std::uint8_t* cells = m_cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_across);
        here.clear();
        for (int column = 0; column < m_across;) {
            if (!cells[column]) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < m_across && cells[end])
                ++end;
            // The last square may overhang the bounds: with left 0 and right 100, column 3 ends at
            // 100, not 128.
            platform::PixelRect run { m_bounds.left + column * cellSide, top, std::min(m_bounds.left + end * cellSide, m_bounds.right), bottom };
            const auto lined = std::find_if(above.begin(), above.end(), [&](const platform::PixelRect& r) { return r.left == run.left && r.right == run.right; });
            if (lined != above.end()) {
                run.top = lined->top;
                // Taken out because it goes on in the longer run; what stays in `above` has ended.
                above.erase(lined);
            }
            here.push_back(run);
            column = end;
        }
        rects.insert(rects.end(), above.begin(), above.end());
        std::swap(above, here);
    }
    // No row follows the last one to flush its runs.
    rects.insert(rects.end(), above.begin(), above.end());
    platform::DamageRegion region;
    for (const platform::PixelRect& rect : rects)
        region.add(rect);
    return region;
}

} // namespace hv
