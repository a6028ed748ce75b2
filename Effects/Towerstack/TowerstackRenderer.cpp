#include "Towerstack/TowerstackRenderer.h"

#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "HVCoreScreenSaver/HVSpriteSheet.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Towerstack/TowerstackConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* animationKey = "TowerstackAnimationType";
constexpr const char* amountKey = "TowerstackRainAmount";
constexpr const char* uniformityKey = "TowerstackRainUniformity";
constexpr std::int64_t uniformDrops = 2;
// Frames of the upper block start at this row of the sheet.
constexpr std::int64_t upperBlockRow = 9;
constexpr std::int64_t lowerBlockFrames = 16;

} // namespace

std::shared_ptr<TowerstackRenderer> TowerstackRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    auto sheet = HVSpriteSheet::make(bundle, sheetName);
    if (!sheet)
        return nullptr;
    return std::shared_ptr<TowerstackRenderer>(new TowerstackRenderer(std::move(sheet), read));
}

TowerstackRenderer::TowerstackRenderer(std::shared_ptr<HVSpriteSheet> sheet, const HVPreferences::Reader& read)
    : HVEffectRenderer(towerstackControls(), "TowerstackFrameRate", read)
    , m_sheet(std::move(sheet))
{
}

TowerstackRenderer::~TowerstackRenderer() = default;

platform::Rect TowerstackRenderer::cell(std::int64_t tile, std::int64_t frame)
{
    const double c = cellPoints;
    if (frame < 0)
        return { 0, c * static_cast<double>(tile), c, c };
    if (frame < lowerBlockFrames)
        return { c * static_cast<double>(frame), c * static_cast<double>(tile), c, c };
    const std::int64_t column = std::min<std::int64_t>(frame - lowerBlockFrames, 4);
    return { c * static_cast<double>(column), c * static_cast<double>(tile + upperBlockRow), c, c };
}

double TowerstackRenderer::cellSide(platform::Rect rect)
{
    return std::max(3.0, cellPoints * std::min(rect.height() / 500, rect.width() / 800));
}

TowerstackRenderer::Wall TowerstackRenderer::wall(platform::Rect rect, double side)
{
    // Limited in floating point first: a vast rectangle gives 512, never an
    // integer conversion out of range.
    auto count = [side](double length) {
        return static_cast<std::int64_t>(std::clamp(std::ceil(length / side), 0.0, largestWallSide));
    };
    return { count(rect.width()), count(rect.height()) };
}

std::int64_t TowerstackRenderer::dropCount(platform::Rect rect, double side, std::int64_t amount)
{
    const double cells = rect.width() * rect.height() / (side * side);
    const double drops = std::trunc(static_cast<double>(amount) * cells / 100);
    // Limited in floating point first; not a number only when both the area
    // and the cell's area overflowed, a vast rectangle.
    if (std::isnan(drops))
        return static_cast<std::int64_t>(mostDrops);
    return static_cast<std::int64_t>(std::clamp(drops, 1.0, mostDrops));
}

std::int64_t TowerstackRenderer::frameNumber(double value)
{
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), 0.0, static_cast<double>(lastFrame)));
}

void TowerstackRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    const auto animation = static_cast<Animation>(preferences()[animationKey]);
    platform::GraphicsContext* context = beginFrame(rect, animation == Animation::rain ? platform::Color::black() : platform::Color::white());
    if (!context)
        return;
    const double t = static_cast<double>(HVGeometry::tick(frame, framesPerSecond()) % 10'000'000);
    const double side = cellSide(rect);
    if (animation == Animation::rain)
        drawRain(rect, frame, t, side);
    else
        drawWall(rect, frame, animation, t, side);
}

void TowerstackRenderer::drawWall(platform::Rect rect, const HVFrame& frame, Animation animation, double t, double side)
{
    const Wall cells = wall(rect, side);
    HVRandom g(frame.seed);
    for (std::int64_t i = 0; i < cells.rows; ++i) {
        for (std::int64_t j = 0; j < cells.columns; ++j) {
            const auto tile = static_cast<std::int64_t>(g.integer(tileCount));
            const double u = g.unit();
            const double s = g.between(0.5, 1.5);
            const double diagonal = -1.5 * static_cast<double>(i + j);
            double value = 0;
            if (animation == Animation::slowSweep)
                value = HVGeometry::bounce(diagonal + 0.15 * t, 20);
            else if (animation == Animation::fade)
                value = (std::sin((s * t + 240 * u) * 0.025) + 1) * 10;
            else
                value = HVGeometry::bounce(diagonal + 0.6 * t, 20);
            m_sheet->draw(cell(tile, frameNumber(value)),
                { rect.minX() + static_cast<double>(j) * side, rect.minY() + static_cast<double>(i) * side, side, side }, 1.0);
        }
    }
}

void TowerstackRenderer::drawRain(platform::Rect rect, const HVFrame& frame, double t, double side)
{
    const std::int64_t drops = dropCount(rect, side, preferences()[amountKey]);
    const bool uniform = preferences()[uniformityKey] == uniformDrops;
    HVRandom g(frame.seed);
    for (std::int64_t drop = 0; drop < drops; ++drop) {
        const auto tile = static_cast<std::int64_t>(g.integer(tileCount));
        const double scale = uniform ? 1.0 : g.between(0.45, 1.5);
        const double u = g.unit();
        const double period = g.between(45, 140);
        const double p = HVGeometry::wrap(g.unit() * period + t, period) / period;
        const std::int64_t f = static_cast<std::int64_t>(std::clamp(std::trunc(p * 20), 0.0, 19.0));
        const double e = scale * side;
        const double x = rect.minX() + u * std::max(0.0, rect.width() - e);
        const double y = rect.maxY() + e - (2 * e + rect.height()) * p * p;
        m_sheet->draw(cell(tile, f), { x, y, e, e }, 1.0);
    }
}

} // namespace hv
