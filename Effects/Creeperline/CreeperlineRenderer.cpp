#include "Creeperline/CreeperlineRenderer.h"

#include "Creeperline/CreeperlineConfiguration.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr const char* quantityKey = "CreeperlineQuantity";
constexpr int leafSpacing = 10;
constexpr double leafTurn = 0.8;

// A unit point placed in the rectangle.
platform::Point onScreen(platform::Rect rect, platform::Point unit)
{
    return { rect.minX() + unit.x * rect.width(), rect.minY() + unit.y * rect.height() };
}

// Adds the leaf at point j of a stem: a pointed outline from the stem to its
// tip and back, turned 0.8 radians to the left of the stem at every 20th
// point and to the right at the others.
void addLeaf(platform::Path& leaves, platform::Point p, platform::Point previous, int j, double length)
{
    const double turn = j % (2 * leafSpacing) == 0 ? leafTurn : -leafTurn;
    const double b = std::atan2(p.y - previous.y, p.x - previous.x) + turn;
    const platform::Point d { std::cos(b) * length, std::sin(b) * length };
    const platform::Point tip { p.x + d.x, p.y + d.y };
    leaves.moveTo(p);
    leaves.curveTo({ p.x - d.y / 2, p.y + d.x / 2 }, tip, tip);
    leaves.curveTo({ tip.x + d.y / 2, tip.y - d.x / 2 }, p, p);
}

} // namespace

std::shared_ptr<CreeperlineRenderer> CreeperlineRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<CreeperlineRenderer>(bundle, read);
}

CreeperlineRenderer::CreeperlineRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(creeperlineControls(), "CreeperlineFrameRate", read)
{
}

CreeperlineRenderer::~CreeperlineRenderer() = default;

CreeperlineRenderer::CyclePosition CreeperlineRenderer::position(std::uint64_t tick, std::int64_t quantity)
{
    // The settings keep the quantity within 5...100; the clamp keeps the length positive whatever it is.
    const auto stems = static_cast<std::uint64_t>(std::clamp<std::int64_t>(quantity, 0, 1'000'000));
    const std::uint64_t length = ticksBetweenStems * stems + ticksStandingComplete;
    return { tick / length, static_cast<std::int64_t>(tick % length) };
}

std::vector<CreeperlineRenderer::Stem> CreeperlineRenderer::growStems(std::uint64_t seed, std::int64_t quantity)
{
    HVRandom g(seed);
    std::vector<Stem> stems;
    stems.reserve(static_cast<std::size_t>(std::max<std::int64_t>(quantity, 0)));
    for (std::int64_t i = 0; i < quantity; ++i) {
        Stem stem;
        const double x0 = g.between(0.08, 0.92);
        const double y0 = g.between(0.02, 0.2);
        const double heading = g.between(-0.8, 0.8) + std::numbers::pi / 2;
        const double curl = g.between(0.8, 2.0);
        stem[0] = { x0, y0 };
        for (int s = 0; s < segmentsPerStem; ++s) {
            const double u = static_cast<double>(s) / segmentsPerStem;
            const double a = heading + std::sin(7 * u) * 0.8 + u * u * u * curl * 6;
            stem[s + 1] = { stem[s].x + std::cos(a) * 0.009, stem[s].y + std::sin(a) * 0.013 };
        }
        stems.push_back(stem);
    }
    return stems;
}

int CreeperlineRenderer::visibleSegments(std::int64_t tick, std::int64_t index)
{
    // Signed: a stem that has not started has a negative count, never a huge one.
    const std::int64_t v = 2 * (tick - ticksBetweenStems * index);
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, segmentsPerStem));
}

void CreeperlineRenderer::grow(const GrowthKey& key)
{
    if (m_cached == key)
        return;
    m_cached = key;
    m_stems = growStems(key.seed, key.quantity);
}

void CreeperlineRenderer::reset()
{
    m_cached.reset();
    m_stems.clear();
    m_picture.clear();
    m_paintedStems = 0;
}

void CreeperlineRenderer::drawStem(platform::GraphicsContext& context, platform::Rect rect, const Stem& stem, std::int64_t index, int visible)
{
    const double k = std::min(rect.height() / 500, rect.width() / 800);
    platform::Path line;
    line.moveTo(onScreen(rect, stem[0]));
    for (int j = 1; j <= visible; ++j)
        line.lineTo(onScreen(rect, stem[j]));
    platform::StrokeStyle style;
    style.lineWidth = std::max(0.5, 1.8 * k);
    context.setStrokeStyle(style);
    context.setStrokeColor(HVGeometry::color(0.24 + 0.015 * static_cast<double>(index % 7), 0.8));
    context.strokePath(line);

    // The leaves of one stem share a colour and lie apart: one fill.
    platform::Path leaves;
    for (int j = leafSpacing; j <= visible; j += leafSpacing)
        addLeaf(leaves, onScreen(rect, stem[j]), onScreen(rect, stem[j - 1]), j, 11 * k);
    if (leaves.isEmpty())
        return;
    context.setFillColor(HVGeometry::color(0.23 + 0.012 * static_cast<double>(index % 9), 0.7));
    context.fillPath(leaves);
}

void CreeperlineRenderer::drawStems(platform::GraphicsContext& context, platform::Rect area, std::int64_t tick, std::size_t first) const
{
    platform::GraphicsStateSaver saved(context);
    for (std::size_t i = first; i < m_stems.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const int visible = visibleSegments(tick, index);
        // Later stems start later still.
        if (visible == 0)
            break;
        drawStem(context, area, m_stems[i], index, visible);
    }
}

void CreeperlineRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    if (!HVGeometry::valid(rect))
        return;
    const std::int64_t quantity = preferences()[quantityKey];
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), quantity);
    const GrowthKey growth { frame.seed + at.cycle, quantity };
    grow(growth);
    std::size_t complete = 0;
    while (complete < m_stems.size() && visibleSegments(at.tick, static_cast<std::int64_t>(complete)) == segmentsPerStem)
        ++complete;

    const PictureKey key { growth, { rect.width(), rect.height() }, HVCyclePicture::scaleFor(platform::GraphicsContext::current()) };
    if (!(m_pictureKey == key) || complete < m_paintedStems || !m_picture.exists()) {
        m_paintedStems = 0;
        m_pictureKey = key;
        m_picture.start(key.size, key.scale);
    }
    if (m_picture.exists()) {
        platform::GraphicsStateSaver saved(m_picture.canvas());
        for (; m_paintedStems < complete; ++m_paintedStems) {
            const auto index = static_cast<std::int64_t>(m_paintedStems);
            drawStem(m_picture.canvas(), m_picture.area(), m_stems[m_paintedStems], index, segmentsPerStem);
        }
        if (platform::GraphicsContext* context = platform::GraphicsContext::current()) {
            m_picture.drawInto(*context, rect);
            drawStems(*context, rect, at.tick, complete);
        }
        return;
    }
    // A rectangle too large for a kept picture is drawn whole every frame.
    if (platform::GraphicsContext* context = beginFrame(rect))
        drawStems(*context, rect, at.tick, 0);
}

} // namespace hv
