/*
 * Turns a seed into a fixed list of points in a unit ball, then projects that list into coloured
 * discs for each tick. Rendering keeps the list while seed and count stay the same, so a frame
 * normally costs one turn, one projection per point and one raster fill. The projection takes all
 * its motion from the tick, which makes a frame reproducible without the frames before it.
 */
#include "Glintfield/GlintfieldRenderer.h"

#include "Glintfield/GlintfieldConfiguration.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// The viewer's distance from the ball's centre, in ball radii.
constexpr double viewerDistance = 3;

// sin(π phase / period) of a twinkle's phase, one for every tick of it: a
// frame needs one for each of its hundreds of points.
double twinkleSine(std::uint64_t phase)
{
    // Filled on the first call, then only read.
    static const auto sines = [] {
        std::array<double, GlintfieldRenderer::twinklePeriod> all {};
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = std::sin(std::numbers::pi * static_cast<double>(k) / static_cast<double>(GlintfieldRenderer::twinklePeriod));
        return all;
    }();
    return sines[phase % sines.size()];
}

} // namespace

std::shared_ptr<GlintfieldRenderer> GlintfieldRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<GlintfieldRenderer>(bundle, read);
}

GlintfieldRenderer::GlintfieldRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(glintfieldControls(), "GlintfieldFrameRate", read)
{
}

GlintfieldRenderer::Point GlintfieldRenderer::point(HVRandom& g)
{
    // Draws stay in separate statements because their order decides which point a seed gives;
    // swapping two would change the whole ball.
    const double z = g.between(-1, 1);
    const double a = g.unit();
    const double r = g.unit();
    const std::uint64_t k = g.integer(static_cast<std::int64_t>(twinklePeriod));
    // The cube root of the radius fills the ball evenly.
    const double c = std::cbrt(r);
    // A uniform height with a uniform angle spreads directions evenly over the sphere. For the
    // radius, r = 0.125 gives c = 0.5: an eighth of the points fall within half the radius, which
    // holds an eighth of the volume.
    const double s = std::sqrt(std::max(1 - z * z, 0.0)) * c;
    Point p;
    p.x = std::cos(twoPi * a) * s;
    p.y = std::sin(twoPi * a) * s;
    p.z = z * c;
    p.twinkle = k;
    p.sizeFactor = g.between(1.4, 2.8);
    p.red = 0.78 + 0.22 * g.unit();
    p.green = 0.85 + 0.15 * g.unit();
    return p;
}

double GlintfieldRenderer::angle(std::uint64_t tick, std::int64_t secondsPerTurn)
{
    // The lower bound of 1 keeps the modulo below from dividing by zero. At 90 seconds the period
    // is 5400 ticks, so tick 1350 gives a quarter turn.
    const auto period = static_cast<std::uint64_t>(std::max<std::int64_t>(secondsPerTurn, 1)) * ticksPerSecond;
    return twoPi * static_cast<double>(tick % period) / static_cast<double>(period);
}

GlintfieldRenderer::Disc GlintfieldRenderer::disc(const Point& p, double angle, std::uint64_t tick, platform::Point centre, double radius, double unit)
{
    return disc(p, { std::sin(angle), std::cos(angle) }, tick, centre, radius, unit);
}

GlintfieldRenderer::Disc GlintfieldRenderer::disc(const Point& p, Turn turn, std::uint64_t tick, platform::Point centre, double radius, double unit)
{
    const double xr = p.z * turn.sine + p.x * turn.cosine;
    const double zr = p.z * turn.cosine - p.x * turn.sine;
    // Since zr stays within -1 to 1, the divisor is at least 2 and q runs from 0.75 at the far
    // side to 1.5 at the near side.
    const double q = viewerDistance / (viewerDistance - zr);
    // The tick is reduced before the phase is added, so a huge tick cannot overflow the sum and
    // make the twinkle jump.
    const double b = twinkleSine((p.twinkle + tick % twinklePeriod) % twinklePeriod);
    // Opacity runs from 0.12 (far, phase 0) to 1 (nearest, phase 180).
    const double alpha = (0.8 + 0.2 * zr) * (0.2 + 0.8 * b * b);
    // The floor of 1.1 keeps small discs visible: with unit 0.5, factor 1.4 and q 0.75, the size
    // would be only 0.525.
    return {
        { centre.x + q * radius * xr, centre.y + q * radius * p.y },
        std::max(p.sizeFactor * unit * q, 1.1),
        platform::Color::rgb(p.red, p.green, 1.0, alpha),
    };
}

std::vector<GlintfieldRenderer::Point> GlintfieldRenderer::points(std::uint64_t seed, std::int64_t count)
{
    // A larger count only appends points; those already drawn for the seed stay the same.
    HVRandom g(seed);
    std::vector<Point> all;
    all.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i)
        all.push_back(point(g));
    return all;
}

std::vector<GlintfieldRenderer::Disc> GlintfieldRenderer::discs(platform::Rect rect, const HVFrame& frame) const
{
    // Makes the points afresh on each call, unlike render, which passes its kept list.
    return discs(points(frame.seed, pointCount()), rect, frame);
}

std::int64_t GlintfieldRenderer::pointCount() const
{
    return std::max<std::int64_t>(preferences()["GlintfieldCount"], 0);
}

std::vector<GlintfieldRenderer::Disc> GlintfieldRenderer::discs(const std::vector<Point>& points, platform::Rect rect, const HVFrame& frame) const
{
    const std::uint64_t tick = HVGeometry::tick(frame, ticksPerSecond);
    const double turn = angle(tick, preferences()["GlintfieldRotation"]);
    const Turn turned { std::sin(turn), std::cos(turn) };
    const double shorter = std::min(rect.width(), rect.height());
    const platform::Point centre { rect.midX(), rect.midY() };
    // Perspective widens the outline to about 1.06 radii, or 0.37 of the shorter side, so point
    // centres stay inside the rectangle.
    const double radius = 0.35 * shorter;
    const double unit = shorter / 800;
    std::vector<Disc> all;
    all.reserve(points.size());
    for (const Point& p : points)
        all.push_back(disc(p, turned, tick, centre, radius, unit));
    return all;
}

void GlintfieldRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    // Cleared first so that the early return below leaves zero, not the previous frame's count.
    m_drawn = 0;
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    // The same seed gives the same points for the whole life of the view:
    // they are drawn from it again only when the seed or their count changes.
    const std::int64_t count = pointCount();
    if (!m_points || m_points->seed != frame.seed || m_points->count != count)
        m_points = KeptPoints { frame.seed, count, points(frame.seed, count) };
    const std::vector<Disc> all = discs(m_points->points, rect, frame);
    m_raster.fillDiscs(*context, all);
    m_drawn = static_cast<std::int64_t>(all.size());
}

} // namespace hv
