/*
 * Grows and paints cycles of leafy stems from the frame's seed and tick. render() splits the tick
 * into a cycle and a tick within it, grows that cycle's stems and counts the complete ones. Those
 * go through the held picture, while an unfinished stem is drawn over it afresh. m_cached and
 * m_pictureKey record what the stems and the picture were made for and decide whether they can be
 * used again.
 */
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

// How far a stem's drawing may reach beyond its points, on a rectangle of
// scale `k`: its stroke's mitred joins, and its leaves, whose control points
// lie within one and a half leaf lengths of the stem.
double stemSpread(double k)
{
    // Line width and leaf length repeat those in drawStem() and must change with them, or drawing
    // could fall outside what growingReach() reports. At k = 1 the leaves decide, 16.5 against 9;
    // at k = 0.1 the minimum width does, 2.5 against 1.65.
    const double lineWidth = std::max(0.5, 1.8 * k);
    return std::max(10.0 / 2 * lineWidth, 1.5 * 11 * k);
}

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
    // The two curves bow to opposite sides, their control points half a leaf length off the axis;
    // without that offset the outline would enclose nothing to fill.
    leaves.curveTo({ p.x - d.y / 2, p.y + d.x / 2 }, tip, tip);
    leaves.curveTo({ tip.x + d.y / 2, tip.y - d.x / 2 }, p, p);
}

// The rectangle through points `first` ... `last` of `stem` placed in `area`.
platform::Rect bounds(platform::Rect area, const CreeperlineRenderer::Stem& stem, int first, int last)
{
    platform::Point low = onScreen(area, stem[static_cast<std::size_t>(first)]), high = low;
    for (int j = first + 1; j <= last; ++j) {
        const platform::Point p = onScreen(area, stem[static_cast<std::size_t>(j)]);
        low = { std::min(low.x, p.x), std::min(low.y, p.y) };
        high = { std::max(high.x, p.x), std::max(high.y, p.y) };
    }
    return { low, { high.x - low.x, high.y - low.y } };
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
    // Twenty stems give 45 × 20 + 240 = 1140 ticks, so tick 2500 is tick 220 of cycle 2. The
    // standing time keeps the divisor above zero even for no stems.
    const std::uint64_t length = ticksBetweenStems * stems + ticksStandingComplete;
    return { tick / length, static_cast<std::int64_t>(tick % length) };
}

std::vector<CreeperlineRenderer::Stem> CreeperlineRenderer::growStems(std::uint64_t seed, std::int64_t quantity)
{
    // One generator serves all stems with four draws each, so changing the number or order of
    // draws alters the stems that follow.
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
            // The sine wavers by up to 0.8 radians, while the cubic term stays small until late:
            // with curl 2 it adds 1.5 radians halfway and about 11.6 at the last segment.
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
    // An empty m_cached equals no key, so the next grow() builds the stems again.
    m_cached.reset();
    m_stems.clear();
    m_picture.forget();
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
    // The index must be the stem's place in the cycle, or a stem painted again would change
    // colour.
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

void CreeperlineRenderer::drawCompleteStems(platform::GraphicsContext& context, platform::Rect area, std::size_t first, std::size_t end) const
{
    platform::GraphicsStateSaver saved(context);
    for (std::size_t i = first; i < end && i < m_stems.size(); ++i)
        drawStem(context, area, m_stems[i], static_cast<std::int64_t>(i), segmentsPerStem);
}

std::vector<platform::Rect> CreeperlineRenderer::growingReach(platform::Rect area, std::int64_t tick, std::size_t first) const
{
    const double spread = stemSpread(std::min(area.height() / 500, area.width() / 800));
    std::vector<platform::Rect> reach;
    for (std::size_t i = first; i < m_stems.size(); ++i) {
        const int visible = visibleSegments(tick, static_cast<std::int64_t>(i));
        if (visible == 0)
            break;
        // Neighbouring runs share a point, so no segment falls between them: 25 visible segments
        // give 0 to 10, 10 to 20 and 20 to 25.
        for (int j = 0; j < visible; j += leafSpacing)
            reach.push_back(bounds(area, m_stems[i], j, std::min(j + leafSpacing, visible)).insetBy(-spread, -spread));
    }
    return reach;
}

void CreeperlineRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    if (!HVGeometry::valid(rect))
        return;
    const std::int64_t quantity = preferences()[quantityKey];
    const CyclePosition at = position(HVGeometry::tick(frame, framesPerSecond()), quantity);
    // Adding the cycle changes both cache keys when a new cycle starts; seed 7 in cycle 2 grows
    // what seed 9 grows in cycle 0.
    const GrowthKey growth { frame.seed + at.cycle, quantity };
    grow(growth);
    // Stems finish in index order, so the first unfinished one ends the count; at tick 220, stems
    // 0 to 4 are complete and stem 5 has yet to start.
    std::size_t complete = 0;
    while (complete < m_stems.size() && visibleSegments(at.tick, static_cast<std::int64_t>(complete)) == segmentsPerStem)
        ++complete;

    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const PictureKey key { growth, { rect.width(), rect.height() }, context->backingScale() };
    // Compared before the key is overwritten; the other way round, every frame would seem to
    // follow the last.
    const bool follows = m_pictureKey == key;
    m_pictureKey = key;
    m_picture.draw(*context, rect, follows, complete,
        [&](platform::GraphicsContext& into, std::size_t first, std::size_t end, const std::optional<platform::Rect>&) {
            drawCompleteStems(into, rect, first, end);
        });
    // The order matters: pixels are kept while they show complete stems alone, then the growing
    // stem covers them, and the picture is remembered once all drawing is done.
    m_picture.keepPixelsUnder(*context, growingReach(rect, at.tick, complete));
    drawStems(*context, rect, at.tick, complete);
    m_picture.remember(*context, rect);
    m_paintedStems = complete;
}

} // namespace hv
