/*
 * Cuts a fixed list of cells from a sprite sheet and draws them later by rectangle. make() does
 * all the cutting, so a finished object never changes. cell() and draw() then find a cell by the
 * text key of its source rectangle, which must print the same as the one given to make().
 */
#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"

#include "HVCoreScreenSaver/Drawing/HVSharedLoads.h"
#include "Platform/Foundation/Bundle.h"

namespace hv {

std::shared_ptr<HVSpriteCells> HVSpriteCells::make(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name,
    const std::vector<platform::Rect>& cells)
{
    auto cut = [&]() -> std::shared_ptr<HVSpriteCells> {
        // The sheet goes when this ends, unless another holder keeps it.
        const auto sheet = HVSpriteSheet::make(bundle, name);
        if (!sheet)
            return nullptr;
        std::map<std::string, platform::Image> kept;
        for (const platform::Rect& source : cells) {
            auto image = sheet->cut(source);
            if (!image)
                return nullptr;
            // Equal rectangles share one key, so count() can be less than the length of `cells`.
            kept.insert_or_assign(HVSpriteSheet::cropKey(source), std::move(*image));
        }
        return std::shared_ptr<HVSpriteCells>(new HVSpriteCells(sheet->image().pointSize(), std::move(kept)));
    };
    const auto path = bundle ? bundle->pathForResource(name, "") : std::nullopt;
    if (!path)
        return cut();
    static HVSharedLoads<HVSpriteCells> loaded;
    // Keyed by path alone: while the cells are held, a later call for that file gets them whatever
    // its own list.
    return loaded.load(*path, cut);
}

HVSpriteCells::HVSpriteCells(platform::Size sheetSize, std::map<std::string, platform::Image> cells)
    : m_sheetSize(sheetSize)
    , m_cells(std::move(cells))
{
}

const platform::Image* HVSpriteCells::cell(platform::Rect source) const
{
    const auto found = m_cells.find(HVSpriteSheet::cropKey(source));
    return found == m_cells.end() ? nullptr : &found->second;
}

void HVSpriteCells::draw(platform::Rect source, platform::Rect in, double alpha) const
{
    if (const platform::Image* image = cell(source))
        HVSpriteSheet::drawCell(*image, source, in, alpha);
}

} // namespace hv
