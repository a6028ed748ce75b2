/*
 * Draws a wandering polygon and its fading trail from nothing but the tick, the seed and the
 * preferences. render() splits the tick into a cycle and a position in it, rebuilds that cycle's
 * polygon from the seed, then asks ages() which earlier moments to show and corners() where the
 * polygon was at each. The outlines are collected first and stroked in one call.
 */
#include "Roamshape/RoamshapeRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Roamshape/RoamshapeConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

// Age at which an outline would have faded out completely; the oldest one drawn is 156 ticks old
// and has a fade of 0.025.
constexpr std::uint64_t oldestAge = 160;
constexpr std::uint64_t ageStep = 4;
constexpr double timeScale = 0.008;
constexpr double reach = 0.45;

} // namespace

std::shared_ptr<RoamshapeRenderer> RoamshapeRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<RoamshapeRenderer>(bundle, read);
}

RoamshapeRenderer::RoamshapeRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(roamshapeControls(), "RoamshapeFrameRate", read)
{
}

RoamshapeRenderer::CyclePosition RoamshapeRenderer::position(std::uint64_t tick, std::int64_t length)
{
    // A length of 0 would divide by zero and a negative one would turn into a huge unsigned
    // number.
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    return { tick / e, tick % e };
}

RoamshapeRenderer::Shape RoamshapeRenderer::shape(std::uint64_t seed, std::uint64_t cycle, std::int64_t vertices)
{
    HVRandom g(seed + cycle);
    Shape shape;
    // The random count uses up a draw before the phases, so a cycle that happens to get 5 corners
    // differs from one with 5 set. integer(7) adds 0 to 6; other counts are clamped to 3 to 9.
    shape.vertices = vertices == randomVertices ? 3 + static_cast<std::int64_t>(g.integer(7)) : std::clamp<std::int64_t>(vertices, 3, 9);
    shape.phases.resize(static_cast<std::size_t>(2 * shape.vertices));
    for (double& phase : shape.phases)
        phase = g.unit() * 2 * std::numbers::pi;
    return shape;
}

std::vector<std::uint64_t> RoamshapeRenderer::ages(std::uint64_t tick)
{
    // min(tick + 1, 160), formed without tick + 1 overflowing.
    const std::uint64_t limit = std::min(tick, oldestAge - 1) + 1;
    std::vector<std::uint64_t> ages;
    // Rounds up, then counts down to 0 without the unsigned index wrapping. Tick 10 has limit 11
    // and gives ages 8, 4, 0; from tick 159 on there are 40 ages, 156 down to 0.
    for (std::uint64_t i = (limit + ageStep - 1) / ageStep; i-- > 0;)
        ages.push_back(i * ageStep);
    return ages;
}

std::vector<platform::Point> RoamshapeRenderer::corners(platform::Rect rect, const Shape& shape, double tau)
{
    const double w = reach * rect.width();
    const double h = reach * rect.height();
    std::vector<platform::Point> corners;
    corners.reserve(static_cast<std::size_t>(shape.vertices));
    for (std::int64_t j = 0; j < shape.vertices; ++j) {
        const auto k = static_cast<std::size_t>(2 * j);
        const double jj = static_cast<double>(j);
        // Each corner has its own speed on each axis, so the polygon keeps changing form instead
        // of moving rigidly.
        corners.push_back({ rect.midX() + w * std::sin(tau * (0.6 + 0.11 * jj) + shape.phases[k]),
            rect.midY() + h * std::cos(tau * (0.9 + 0.08 * jj) + shape.phases[k + 1]) });
    }
    return corners;
}

double RoamshapeRenderer::lineWidth(platform::Rect rect)
{
    return std::max(std::min(rect.width(), rect.height()) / 600, 0.5);
}

void RoamshapeRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), preferences()["RoamshapeEraseFreq"]);
    // Generated anew in every frame; the same seed and cycle give the same polygon, which keeps
    // the motion continuous.
    const Shape polygon = shape(frame.seed, at.cycle, preferences()["RoamshapeVertices"]);

    // Oldest first, so the newest outline lies on top.
    std::vector<HVRasterLayer::Polyline> outlines;
    for (const std::uint64_t age : ages(at.tick)) {
        // Cannot underflow, as ages() returns nothing above the tick it is given.
        const double tau = static_cast<double>(at.tick - age) * timeScale;
        const double fade = static_cast<double>(oldestAge - age) / static_cast<double>(oldestAge);
        outlines.push_back({ corners(rect, polygon, tau), HVGeometry::color(0.12 * tau, fade), true });
    }
    // Thin lines across the whole frame: the raster layer covers only their
    // pixels, where the drawing system's scan conversion of each outline
    // costs as much as the area it spans.
    m_raster.strokePolylines(*context, outlines, lineWidth(rect));
}

} // namespace hv
