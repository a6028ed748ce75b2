/*
 * Cuts the eye sheet into one small mask per kind and stage, then uses the masks to stamp eyes in
 * a requested colour. Loading runs through make, which passes each cell to inked to trim it and
 * note where the trimmed part sits in the cell's square. drawTinted later works from those trimmed
 * cells alone, in the point coordinates inked worked out, so the sheet itself is not needed for
 * drawing.
 */
#include "Duskwatch/DuskwatchEyes.h"

#include "Duskwatch/DuskwatchRenderer.h"
#include "HVCoreScreenSaver/Drawing/HVSharedLoads.h"
#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace hv {

namespace {

constexpr platform::Rect square { 0, 0, DuskwatchRenderer::cellPoints, DuskwatchRenderer::cellPoints };

std::size_t cellIndex(std::int64_t stage, std::int64_t kind)
{
    return static_cast<std::size_t>(kind * DuskwatchRenderer::stages + stage);
}

} // namespace

std::shared_ptr<const DuskwatchEyes> DuskwatchEyes::make(const std::shared_ptr<platform::Bundle>& bundle)
{
    auto cut = [&]() -> std::shared_ptr<const DuskwatchEyes> {
        // The sheet goes when this ends, unless another holder keeps it.
        const auto sheet = HVSpriteSheet::make(bundle, DuskwatchRenderer::sheetName);
        if (!sheet)
            return nullptr;
        std::array<Cell, cellCount> cells;
        for (std::int64_t kind = 0; kind < DuskwatchRenderer::kinds; ++kind) {
            for (std::int64_t stage = 0; stage < DuskwatchRenderer::stages; ++stage) {
                const platform::Rect source = DuskwatchRenderer::cell(stage, kind);
                cells[cellIndex(stage, kind)] = inked(sheet->cut(source), source);
            }
        }
        return std::shared_ptr<const DuskwatchEyes>(new DuskwatchEyes(sheet->image().pointSize(), std::move(cells)));
    };
    // The file's path is the key under which loaded eyes are shared. Without a path there is
    // nothing to share by, so the cut runs directly and a missing sheet still takes the sheet's
    // own failure route.
    const auto path = bundle ? bundle->pathForResource(DuskwatchRenderer::sheetName, "") : std::nullopt;
    if (!path)
        return cut();
    static HVSharedLoads<const DuskwatchEyes> loaded;
    return loaded.load(*path, cut);
}

DuskwatchEyes::DuskwatchEyes(platform::Size sheetSize, std::array<Cell, cellCount> cells)
    : m_sheetSize(sheetSize)
    , m_cells(std::move(cells))
{
}

DuskwatchEyes::Cell DuskwatchEyes::inked(std::optional<platform::Image> cut, platform::Rect source)
{
    if (!cut)
        return { square, std::nullopt, {} };
    // Only a whole cell maps its pixels one to one onto the square's; a cell
    // the sheet holds only in part is kept as it is.
    const double scale = cut->pixelWidth() / source.width();
    if (cut->pixelHeight() != static_cast<int>(source.height() * scale))
        return { square, std::move(cut), square };
    // The ink is measured in pixels from the top, the square in points from the bottom, hence the
    // flip. In a 128 pixel cell at scale 2, ink from row 40 to row 88 starts (128 - 88) / 2 = 20
    // points up and is 24 points high.
    const platform::Rect ink = cut->inkedBounds();
    if (ink.width() <= 0)
        return {};
    // The square's points, origin at the lower left, of the ink's pixels.
    const platform::Rect in { ink.minX() / scale, (cut->pixelHeight() - ink.maxY()) / scale, ink.width() / scale, ink.height() / scale };
    return { in, cut->cropped(ink), in };
}

void DuskwatchEyes::drawTinted(std::int64_t stage, std::int64_t kind, const platform::Color& colour) const
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    // A negative index becomes a huge unsigned number, so one comparison covers both ends of the
    // array.
    if (!context || cellIndex(stage, kind) >= m_cells.size())
        return;
    const Cell& cell = m_cells[cellIndex(stage, kind)];
    if (cell.fill.width() <= 0)
        return;
    platform::GraphicsStateSaver saved(*context);
    context->setFillColor(colour);
    context->fillRect(cell.fill);
    if (!cell.mask)
        return;
    // The colour has to be down first: this mode keeps what is already drawn in proportion to the
    // mask's opacity. The saved state puts the caller's mode and fill colour back.
    context->setCompositingOperation(platform::CompositingOperation::destinationIn);
    HVSpriteSheet::drawCell(*cell.mask, cell.maskIn, cell.maskIn, 1.0);
}

} // namespace hv
