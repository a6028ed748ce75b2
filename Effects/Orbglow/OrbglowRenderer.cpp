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
    m_heldFrame.forget();
    m_painted = 0;
}

bool OrbglowRenderer::holdsPile(platform::GraphicsContext& context, platform::Rect rect, const PileKey& key, std::uint64_t count)
{
    auto* frame = dynamic_cast<platform::BitmapContext*>(&context);
    if (!frame || !(m_key == key) || m_painted == 0 || m_painted > count || context.alpha() != 1)
        return false;
    const auto drawnOver = m_heldFrame.drawnOver(*frame, rect);
    if (!drawnOver)
        return false;
    // What was drawn over the pile since (the entrance's wordmark) gets
    // the pile again, cut to it, unless that is most of the frame.
    double area = 0;
    for (const platform::Rect& over : *drawnOver)
        area += over.width() * over.height();
    if (area * 3 > rect.width() * rect.height())
        return false;
    for (const platform::Rect& over : *drawnOver)
        repaintPile(context, rect, over);
    return true;
}

void OrbglowRenderer::repaintPile(platform::GraphicsContext& context, platform::Rect rect, platform::Rect area) const
{
    platform::GraphicsStateSaver saved(context);
    context.clipToRect(area);
    fillBackground(context, area);
    HVRandom g(m_key.seed + m_key.cycle);
    for (std::uint64_t k = 0; k < m_painted; ++k) {
        const Ball ball = nextBall(g, m_key.size);
        const platform::Rect square { ball.square.x() + rect.minX(), ball.square.y() + rect.minY(), ball.square.size.width, ball.square.size.height };
        if (!square.intersection(area).isEmpty())
            drawBall(context, ball, rect.origin);
    }
}

void OrbglowRenderer::paintThrough(platform::GraphicsContext& context, platform::Rect rect, std::uint64_t count)
{
    for (; m_painted < count; ++m_painted)
        drawBall(context, nextBall(m_rng, m_key.size), rect.origin);
}

void OrbglowRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!HVGeometry::valid(rect) || !context)
        return;
    const std::int64_t length = preferences()["OrbglowEraseFreq"];
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), length);
    const PileKey key { frame.seed, at.cycle, length, { rect.width(), rect.height() } };
    const std::uint64_t count = at.ball + 1;
    if (!holdsPile(*context, rect, key, count)) {
        fillBackground(*context, rect);
        m_key = key;
        m_painted = 0;
        m_rng = HVRandom(key.seed + key.cycle);
    }
    m_drawnWhole = count - m_painted;
    paintThrough(*context, rect, count);
    if (auto* bitmap = dynamic_cast<platform::BitmapContext*>(context))
        m_heldFrame.remember(*bitmap, rect);
    else
        m_heldFrame.forget();
}

} // namespace hv
