#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class Bundle;
}

namespace hv {

// The eyes of the Duskwatch sheet, every cell cut out once when the sheet is
// loaded and cut down to the rectangle its opaque pixels cover; the rest of
// the sheet, more than half of it clear, is let go. A tinted pair made from
// them has exactly the pixels of one made from the whole cell, since a tint
// keeps its colour only where the eyes are opaque. Renderers of one saver
// share the eyes of one file. [main thread]
class DuskwatchEyes {
public:
    // Null, after the sheet's own failure event, when the sheet cannot be made.
    static std::shared_ptr<const DuskwatchEyes> make(const std::shared_ptr<platform::Bundle>& bundle);

    // Draws the eyes of `stage` and `kind` in `colour` into the current
    // context's square of one cell at the origin, clear around them, as
    // filling the square with the colour and then keeping it only where the
    // sheet's cell is opaque does.
    void drawTinted(std::int64_t stage, std::int64_t kind, const platform::Color& colour) const;

    // The sheet's size in points.
    platform::Size sheetSize() const { return m_sheetSize; }

private:
    // What a cell keeps of the tint: `fill` is coloured, then kept only
    // where `mask`, drawn into `maskIn`, is opaque. An empty fill is a cell
    // without eyes; a cell the sheet does not hold is all colour.
    struct Cell {
        platform::Rect fill;
        std::optional<platform::Image> mask;
        platform::Rect maskIn;
    };
    static constexpr int cellCount = 15;

    DuskwatchEyes(platform::Size sheetSize, std::array<Cell, cellCount> cells);
    static Cell inked(std::optional<platform::Image> cut, platform::Rect source);

    const platform::Size m_sheetSize;
    const std::array<Cell, cellCount> m_cells; // stage-major within each kind
};

} // namespace hv
