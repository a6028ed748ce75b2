/*
 * Paints a growing pile of shaded balls, adding just the missing ones when the frame still holds
 * the earlier part. render() turns the tick into a cycle and ball index, and the held picture
 * calls back into paintBalls() with the range to paint. paintBalls() takes the balls from one
 * generator whose place in the sequence is kept between frames, so the key must be stored before
 * drawing starts.
 */
#include "Orbglow/OrbglowRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Orbglow/OrbglowConfiguration.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The gradient's centre: 35 % of the half-size left of and above the ball's centre.
constexpr platform::Point highlight { -0.35, 0.35 };

platform::Gradient ballGradient(double hue)
{
    return platform::Gradient({
        { 0.0, platform::Color::fromHSB(hue, 0.18, 1.0, 1.0) },
        { 0.35, HVGeometry::color(hue, 1.0) },
        { 1.0, platform::Color::fromHSB(hue, 0.9, 0.12, 1.0) },
    });
}

} // namespace

std::shared_ptr<OrbglowRenderer> OrbglowRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<OrbglowRenderer>(bundle, read);
}

OrbglowRenderer::OrbglowRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(orbglowControls(), "OrbglowFrameRate", read)
{
}

OrbglowRenderer::~OrbglowRenderer() = default;

OrbglowRenderer::CyclePosition OrbglowRenderer::position(std::uint64_t tick, std::int64_t length)
{
    // With length 20, tick 45 is cycle 2, ball 5; a length below 1 counts as 1.
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    return { tick / e, tick % e };
}

OrbglowRenderer::Ball OrbglowRenderer::nextBall(HVRandom& g, platform::Size size)
{
    // Radius as a fraction of the shorter side: 1000 points give diameters between 50 and 320.
    const double f = g.between(0.025, 0.16);
    const double u = g.unit();
    const double v = g.unit();
    const double hue = g.unit();
    const double d = 2 * std::min(size.width, size.height) * f;
    return { { u * std::max(0.0, size.width - d), v * std::max(0.0, size.height - d), d, d }, hue };
}

void OrbglowRenderer::drawBall(platform::GraphicsContext& context, const Ball& ball, platform::Point origin)
{
    const platform::Rect square { ball.square.x() + origin.x, ball.square.y() + origin.y, ball.square.size.width, ball.square.size.height };
    HVEffectGradients::fillOval(context, ballGradient(ball.hue), square, highlight);
}

void OrbglowRenderer::reset()
{
    m_picture.forget();
    m_painted = 0;
}

void OrbglowRenderer::paintBalls(platform::GraphicsContext& context, platform::Rect rect, std::uint64_t first, std::uint64_t end)
{
    // The generator runs forward only, so going back to an earlier ball means reseeding. A start
    // at 0 reseeds too, since the generator may belong to another pile.
    if (first < m_generated || first == 0) {
        m_rng = HVRandom(m_key.seed + m_key.cycle);
        m_generated = 0;
    }
    // Balls before the range are still generated and dropped, because each one moves the generator
    // on by four draws.
    for (; m_generated < first; ++m_generated)
        nextBall(m_rng, m_key.size);
    for (; m_generated < end; ++m_generated)
        drawBall(context, nextBall(m_rng, m_key.size), rect.origin);
    m_drawnWhole = end - first;
}

void OrbglowRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!HVGeometry::valid(rect) || !context)
        return;
    const std::int64_t length = preferences()["OrbglowEraseFreq"];
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), length);
    const PileKey key { frame.seed, at.cycle, length, { rect.width(), rect.height() } };
    // Compared before m_key is overwritten; a change of seed, cycle, length or size means the pile
    // in the frame cannot be continued.
    const bool follows = m_key == key;
    m_key = key;
    // The ball index starts at 0, so ball 5 means 6 balls.
    m_painted = at.ball + 1;
    m_picture.draw(*context, rect, follows, m_painted,
        // Held with whole repaints: the pile is never asked for a part.
        [&](platform::GraphicsContext& into, std::size_t first, std::size_t end, const std::optional<platform::Rect>&) {
            paintBalls(into, rect, first, end);
        });
    m_picture.remember(*context, rect);
}

} // namespace hv
