#include "Smudgefold/SmudgefoldRenderer.h"

#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Smudgefold/SmudgefoldConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* mirrorKey = "SmudgefoldVerticalSymmetry";

// One move of the walk: -4 to +4 steps, drawn as a signed number.
double stepOf(HVRandom& g, double d)
{
    return static_cast<double>(static_cast<std::int64_t>(g.integer(9)) - 4) * d;
}

} // namespace

std::shared_ptr<SmudgefoldRenderer> SmudgefoldRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<SmudgefoldRenderer>(bundle, read);
}

SmudgefoldRenderer::SmudgefoldRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(smudgefoldControls(), "SmudgefoldFrameRate", read)
{
}

SmudgefoldRenderer::~SmudgefoldRenderer() = default;

std::vector<platform::Point> SmudgefoldRenderer::walk(std::uint64_t seed, std::uint64_t cycle, platform::Size size)
{
    HVRandom g(seed + cycle * cycleStride);
    const double d = std::max(0.01, std::min(size.width, size.height) / 600);
    std::vector<platform::Point> marks;
    marks.reserve(markCount);
    double x = size.width / 2;
    double y = size.height / 2;
    for (int i = 0; i < markCount; ++i) {
        x = HVGeometry::bounce(x + stepOf(g, d), size.width);
        y = HVGeometry::bounce(y + stepOf(g, d), size.height);
        marks.push_back({ x, y });
    }
    return marks;
}

int SmudgefoldRenderer::shownMarks(std::uint64_t tick)
{
    return static_cast<int>(std::min<std::uint64_t>(tick, cycleLength) * marksPerTick + marksPerTick);
}

void SmudgefoldRenderer::reset()
{
    m_cached.reset();
    m_marks.clear();
}

void SmudgefoldRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    const WalkKey key { frame.seed, tick / cycleLength, { rect.width(), rect.height() } };
    if (m_cached != key) {
        m_marks = walk(key.seed, key.cycle, key.size);
        m_cached = key;
    }
    const int shown = std::min(static_cast<int>(m_marks.size()), shownMarks(tick % cycleLength));

    const double w = rect.width();
    const double q = std::max(0.6, std::min(w, rect.height()) / 700);
    const double baseHue = static_cast<double>(key.cycle % 100) / 100;
    const bool mirrored = preferences()[mirrorKey] != 0;
    const platform::Size square { q, q };

    // The squares of one band of 400 marks share a colour: one fill per band.
    platform::GraphicsStateSaver saved(*context);
    for (int band = 0; band * marksPerBand < shown; ++band) {
        platform::Path squares;
        const int end = std::min(shown, (band + 1) * marksPerBand);
        for (int i = band * marksPerBand; i < end; ++i) {
            const platform::Point mark = m_marks[static_cast<std::size_t>(i)];
            const double left = rect.minX() + mark.x;
            const double right = rect.minX() + (w - mark.x);
            const double lower = rect.minY() + mark.y;
            const double upper = rect.maxY() - mark.y;
            squares.addRect({ { left, lower }, square });
            if (mirrored)
                squares.addRect({ { left, upper }, square });
            squares.addRect({ { right, lower }, square });
            if (mirrored)
                squares.addRect({ { right, upper }, square });
        }
        context->setFillColor(HVGeometry::color(baseHue + band * 0.07, 1));
        context->fillPath(squares);
    }
}

} // namespace hv
