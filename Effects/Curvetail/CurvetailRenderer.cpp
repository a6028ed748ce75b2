/*
 * Computes a drifting Bezier curve and its fading trail from the seed and tick. render() passes
 * both to trail(), which derives the phases once and then, for each age, has curve() place four
 * points through point(). The finished list is stroked in one call on the raster layer.
 */
#include "Curvetail/CurvetailRenderer.h"

#include "Curvetail/CurvetailConfiguration.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace hv {

namespace {

constexpr const char* lengthKey = "CurvetailTailLength";
// Hue turns once every 250 ticks.
constexpr double hueStep = 0.004;

} // namespace

std::shared_ptr<CurvetailRenderer> CurvetailRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<CurvetailRenderer>(bundle, read);
}

CurvetailRenderer::CurvetailRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(curvetailControls(), "CurvetailFrameRate", read)
{
}

CurvetailRenderer::Phases CurvetailRenderer::phases(std::uint64_t seed)
{
    HVRandom g(seed);
    Phases phases {};
    for (double& phase : phases)
        phase = g.unit();
    return phases;
}

platform::Point CurvetailRenderer::point(int i, std::uint64_t m, const Phases& ph, platform::Rect rect)
{
    const double t = static_cast<double>(m);
    const double di = static_cast<double>(i);
    // Each point owns two neighbouring phases, x then y, so i must stay within 0 to 3. Point 2
    // moves 0.0016 of the width per tick and crosses it in 625 ticks.
    const auto index = static_cast<std::size_t>(2 * i);
    // Horizontal speeds 0.001 to 0.0019, vertical 0.0013 to 0.0019 crossings per tick.
    return {
        rect.minX() + rect.width() * HVGeometry::bounce((0.0003 * di + 0.001) * t + ph[index], 1),
        rect.minY() + rect.height() * HVGeometry::bounce((0.0002 * di + 0.0013) * t + ph[index + 1], 1),
    };
}

CurvetailRenderer::Curve CurvetailRenderer::curve(std::uint64_t m, const Phases& ph, platform::Rect rect)
{
    return { point(0, m, ph, rect), point(1, m, ph, rect), point(2, m, ph, rect), point(3, m, ph, rect) };
}

std::uint64_t CurvetailRenderer::curveCount(std::uint64_t tick, std::int64_t length)
{
    // A length below 1 counts as 1, which also keeps a negative value from turning into a huge
    // unsigned one.
    const auto l = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    // The tick is capped before 1 is added, so the sum cannot overflow. With length 55, tick 10
    // gives 11 curves and tick 200 gives 55.
    return std::min(std::min(tick, longestTrail) + 1, l);
}

double CurvetailRenderer::lineWidth(platform::Rect rect)
{
    return std::max(std::min(rect.width(), rect.height()) / 500, 0.6);
}

std::vector<HVRasterLayer::Curve> CurvetailRenderer::trail(platform::Rect rect, std::uint64_t seed, std::uint64_t tick, std::int64_t length)
{
    const std::int64_t l = std::max<std::int64_t>(length, 1);
    const std::uint64_t count = curveCount(tick, l);
    const Phases ph = phases(seed);
    const auto fadeLength = static_cast<double>(l);
    std::vector<HVRasterLayer::Curve> curves;
    curves.reserve(static_cast<std::size_t>(count));
    // Oldest first, so the newest curve lies on top. Ages never exceed the
    // tick, so the difference below cannot wrap.
    for (std::uint64_t age = count; age-- > 0;) {
        // Over one period the hue makes 4,000 whole turns and each coordinate an even number of
        // crossings, 1,000 to 1,900, so a trail that spans the restart stays continuous.
        const std::uint64_t m = (tick - age) % tickPeriod;
        // The fade divides by the full length, not the current count: at length 55, age 0 gives 1
        // and age 54 gives 1/55.
        curves.push_back({ curve(m, ph, rect), HVGeometry::color(static_cast<double>(m) * hueStep, (fadeLength - static_cast<double>(age)) / fadeLength) });
    }
    return curves;
}

void CurvetailRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const auto curves = trail(rect, frame.seed, HVGeometry::tick(frame, framesPerSecond()), preferences()[lengthKey]);
    m_layer.strokeCurves(*context, curves, lineWidth(rect));
}

} // namespace hv
