#pragma once

#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// The cells a saver draws of one sprite sheet, each cut out once when the
// sheet is loaded, the rest of the sheet let go: a sheet whose cells are
// all drawn sooner or later would otherwise be held twice, whole and in its
// cut cells. They draw exactly as the sheet's own cells do. Renderers of one
// saver share the cells of one file. [main thread]
class HV_EXPORT HVSpriteCells {
public:
    // The `cells` (source rectangles, as HVSpriteSheet::draw takes them) of
    // the bundle's resource `name`: null, after the sheet's own failure
    // event, when the sheet cannot be made (HVSpriteSheet::make), or when a
    // cell lies wholly outside it.
    static std::shared_ptr<HVSpriteCells> make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name,
        const std::vector<platform::Rect>& cells);

    // Draws the cell of `source` as HVSpriteSheet::draw does; nothing for a
    // rectangle that is not one of the cells.
    void draw(platform::Rect source, platform::Rect in, double alpha) const;

    // The sheet's size in points, and the cells held.
    platform::Size sheetSize() const { return m_sheetSize; }
    std::size_t count() const { return m_cells.size(); }
    const platform::Image* cell(platform::Rect source) const;

private:
    HVSpriteCells(platform::Size sheetSize, std::map<std::string, platform::Image> cells);

    const platform::Size m_sheetSize;
    const std::map<std::string, platform::Image> m_cells; // by HVSpriteSheet::cropKey
};

} // namespace hv
