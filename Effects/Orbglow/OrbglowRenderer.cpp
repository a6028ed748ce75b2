#include "Orbglow/OrbglowRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Orbglow/OrbglowConfiguration.h"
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
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    return { tick / e, tick % e };
}

OrbglowRenderer::Ball OrbglowRenderer::nextBall(HVRandom& g, platform::Size size)
{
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
    m_picture.clear();
    m_painted = 0;
}

void OrbglowRenderer::startPile(const PileKey& key)
{
    m_key = key;
    m_painted = 0;
    m_rng = HVRandom(key.seed + key.cycle);
    m_picture.start(key.size, key.scale);
}

void OrbglowRenderer::paintThrough(std::uint64_t count)
{
    for (; m_painted < count; ++m_painted)
        drawBall(m_picture.canvas(), nextBall(m_rng, m_key.size), { 0, 0 });
}

void OrbglowRenderer::drawPile(platform::GraphicsContext& context, platform::Rect rect, const PileKey& key, std::uint64_t count)
{
    HVRandom g(key.seed + key.cycle);
    for (std::uint64_t k = 0; k < count; ++k)
        drawBall(context, nextBall(g, key.size), rect.origin);
}

void OrbglowRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::int64_t length = preferences()["OrbglowEraseFreq"];
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), length);
    const PileKey key { frame.seed, at.cycle, length, { rect.width(), rect.height() }, HVCyclePicture::scaleFor(context) };
    const std::uint64_t count = at.ball + 1;
    const platform::Rect placed { rect.minX(), rect.minY(), rect.width(), rect.height() };
    if (!m_picture.exists() || !(m_key == key) || m_painted > count)
        startPile(key);
    if (!m_picture.exists()) {
        drawPile(*context, placed, key, count);
        return;
    }
    paintThrough(count);
    m_picture.drawInto(*context, placed);
}

} // namespace hv
