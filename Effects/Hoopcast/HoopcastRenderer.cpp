#include "Hoopcast/HoopcastRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"
#include "HVCoreScreenSaver/Drawing/HVReachedPixels.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Hoopcast/HoopcastConfiguration.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr std::uint64_t driftPeriod = 7200;
constexpr double drift = 0.06;
constexpr double sweepEnd = 0.8;
constexpr double guideAlpha = 0.13;
constexpr double gradientDegrees = 45;

// The share of a pixel on the inner side of a straight edge that passes
// `inside` pixels beyond its centre (negative: short of it), the edge's
// normal (nx, ny) a unit vector: the area of the square the edge cuts off.
inline double edgeCoverage(double inside, double nx, double ny)
{
    const double a = std::max(std::fabs(nx), std::fabs(ny)), b = std::min(std::fabs(nx), std::fabs(ny));
    const double reach = (a + b) / 2;
    if (inside <= -reach)
        return 0;
    if (inside >= reach)
        return 1;
    const double straight = (a - b) / 2;
    if (std::fabs(inside) <= straight)
        return 0.5 + inside / a;
    // A corner of the square: a triangle in or out.
    const double corner = (reach - std::fabs(inside)) * (reach - std::fabs(inside)) / (2 * a * b);
    return inside < 0 ? corner : 1 - corner;
}

constexpr std::uint32_t opaqueBlack = 0xff000000;

// A channel value of 0...255 (not beyond) rounded to its byte.
inline std::uint32_t byteOf(double value)
{
    return static_cast<std::uint32_t>(value + 0.5);
}

// Whether `u` (from the centre, y up) lies on the arc that runs clockwise
// from the top to `end` (a unit vector) over `sweep` of the circle.
inline bool onArc(platform::Point u, platform::Point end, double sweep)
{
    const double pastEnd = end.x * u.y - end.y * u.x; // < 0: clockwise beyond the end
    if (sweep <= 0.5)
        return u.x >= 0 && pastEnd >= 0;
    return !(u.x < 0 && pastEnd < 0);
}

} // namespace

std::shared_ptr<HoopcastRenderer> HoopcastRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<HoopcastRenderer>(bundle, read);
}

HoopcastRenderer::HoopcastRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(hoopcastControls(), "HoopcastFrameRate", read)
{
}

platform::Point HoopcastRenderer::center(platform::Rect rect, std::uint64_t seed, std::uint64_t tick)
{
    HVRandom g(seed);
    const double u = g.unit();
    const double angle = 2 * std::numbers::pi * (static_cast<double>(tick % driftPeriod) / driftPeriod + u);
    return { rect.midX() + drift * rect.width() * std::cos(angle), rect.midY() + drift * rect.height() * std::sin(angle) };
}

HoopcastRenderer::RingPhase HoopcastRenderer::ringPhase(std::uint64_t tick, std::uint64_t cycle, std::int64_t ring, std::int64_t rings)
{
    const std::uint64_t c = std::max<std::uint64_t>(cycle, 1);
    const auto i = static_cast<std::uint64_t>(std::max<std::int64_t>(ring, 0));
    const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(rings, 1));
    // Ring i runs (i C) div (4N) ticks ahead of ring 0: together the rings
    // spread over a quarter of a cycle.
    const std::uint64_t ahead = (i * c) / (4 * n);
    RingPhase p;
    p.phase = static_cast<double>((tick % c + ahead) % c) / static_cast<double>(c);
    const double grown = 1 - std::min(p.phase / sweepEnd, 1.0);
    p.sweep = 1 - grown * grown * grown;
    p.fade = p.phase <= sweepEnd ? 1 : std::max(0.0, (1 - p.phase) / (1 - sweepEnd));
    return p;
}

platform::Path HoopcastRenderer::arcOutline(platform::Point c, double radius, double width, double sweep)
{
    constexpr double pi = std::numbers::pi;
    const double top = pi / 2;
    const double end = top - 2 * pi * sweep;
    const double half = width / 2;
    auto onCircle = [&](double angle) { return platform::Point { c.x + radius * std::cos(angle), c.y + radius * std::sin(angle) }; };
    platform::Path outline;
    // Outer edge forward, the end cap bulging ahead, the inner edge back and
    // the start cap bulging behind: one closed outline, clockwise throughout.
    outline.addArc(c, radius + half, top, end, true);
    outline.addArc(onCircle(end), half, end, end - pi, true);
    outline.addArc(c, radius - half, end, top, false);
    outline.addArc(onCircle(top), half, top + pi, top, true);
    outline.closePath();
    return outline;
}

platform::Color HoopcastRenderer::ringColor(std::int64_t ring)
{
    static const platform::Color palette[] = {
        platform::Color::rgb(1.0, 0.19, 0.57),
        platform::Color::rgb(0.56, 0.98, 0.0),
        platform::Color::rgb(0.45, 0.99, 1.0),
    };
    return palette[static_cast<std::size_t>(std::max<std::int64_t>(ring, 0) % 3)];
}

void HoopcastRenderer::drawRings(platform::GraphicsContext& context, platform::Rect rect, const std::vector<Ring>& rings)
{
    platform::GraphicsStateSaver saved(context);
    for (const Ring& ring : rings) {
        const double r = ring.radius;
        platform::StrokeStyle style;
        style.lineWidth = ring.width;
        context.setStrokeStyle(style);
        context.setStrokeColor(ring.color.withAlpha(guideAlpha));
        context.strokeEllipse({ { ring.center.x - r, ring.center.y - r }, { 2 * r, 2 * r } });
        if (!ring.arcShown())
            continue;
        // The arc grows clockwise from the top; only its stroke's outline is painted.
        platform::GraphicsStateSaver clipped(context);
        context.clipToPath(arcOutline(ring.center, r, ring.width, ring.phase.sweep));
        const double fade = ring.phase.fade;
        HVEffectGradients::fillAcross(context, platform::Gradient(ring.color.withAlpha(0.5 * fade), ring.color.withAlpha(fade)), rect,
            gradientDegrees);
    }
}

bool HoopcastRenderer::paintRings(platform::BitmapContext& frame, platform::Rect rect, const std::vector<Ring>& rings)
{
    if (!frame.shouldAntialias() || frame.alpha() != 1 || frame.compositingOperation() != platform::CompositingOperation::sourceOver)
        return false;
    // Pixels map to user space by a uniform scale, perhaps flipped, and a move.
    const platform::AffineTransform t = frame.userToDeviceTransform();
    const double scale = std::fabs(t.a);
    if (t.b != 0 || t.c != 0 || !std::isfinite(scale) || !(scale > 0) || std::fabs(t.d) != scale || !std::isfinite(t.tx)
        || !std::isfinite(t.ty))
        return false;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Ring& ring : rings) {
        const double reach = ring.radius + ring.width / 2;
        const platform::Point a = t.apply(platform::Point { ring.center.x - reach, ring.center.y - reach });
        const platform::Point b = t.apply(platform::Point { ring.center.x + reach, ring.center.y + reach });
        x0 = std::min({ x0, a.x, b.x });
        y0 = std::min({ y0, a.y, b.y });
        x1 = std::max({ x1, a.x, b.x });
        y1 = std::max({ y1, a.y, b.y });
    }
    if (!(x0 <= x1 && y0 <= y1))
        return true;
    const auto pixels = frame.beginDirectDrawing(platform::PixelRect::covering(x0, y0, x1, y1, {}));
    if (!pixels)
        return false;
    const HVEffectGradients::Axis axis = HVEffectGradients::across(rect, gradientDegrees);
    const platform::Point along { axis.end.x - axis.start.x, axis.end.y - axis.start.y };
    const double alongSquared = along.x * along.x + along.y * along.y;
    const double pixel = 1 / scale; // one pixel in user space
    // Only the rows' spans the rings cross count as changed, not the box
    // around the outer ring: the hole and the corners keep their black.
    HVReachedPixels changed;
    changed.begin(pixels->bounds);
    for (const Ring& ring : rings) {
        const platform::Point c = ring.center;
        const double r = ring.radius, half = ring.width / 2;
        const double kr = ring.color.red(), kg = ring.color.green(), kb = ring.color.blue();
        const bool arc = ring.arcShown();
        const double sweep = ring.phase.sweep, fade = ring.phase.fade;
        const double endAngle = std::numbers::pi / 2 - 2 * std::numbers::pi * sweep;
        const platform::Point end { std::cos(endAngle), std::sin(endAngle) };
        const std::array<platform::Point, 2> caps { platform::Point { c.x, c.y + r }, platform::Point { c.x + r * end.x, c.y + r * end.y } };
        const double capReach = half + pixel;
        // Pixels whose centres lie farther than a pixel beyond the ring's
        // edges stay as they are; those more than a pixel within both are
        // covered whole.
        const double outer = r + half + pixel, inner = r - half - pixel;
        const double solidOuter = r + half - pixel, solidInner = std::max(r - half + pixel, 0.0);
        const double solidFrom = solidInner * solidInner, solidTo = solidOuter > solidInner ? solidOuter * solidOuter : -1;
        const double guideShown = guideAlpha * 255;
        const std::uint32_t guideOverBlack = opaqueBlack | byteOf(kr * guideShown) << 16 | byteOf(kg * guideShown) << 8 | byteOf(kb * guideShown);
        for (int y = pixels->bounds.top; y < pixels->bounds.bottom; ++y) {
            const double uy = (y + 0.5 - t.ty) / t.d;
            const double dy = uy - c.y;
            if (std::fabs(dy) > outer)
                continue;
            const double outerSpan = std::sqrt(outer * outer - dy * dy);
            const double innerSpan = inner > std::fabs(dy) ? std::sqrt(inner * inner - dy * dy) : -1;
            const bool nearCap = arc && (std::fabs(uy - caps[0].y) < capReach || std::fabs(uy - caps[1].y) < capReach);
            // Along the row the gradient's position grows by a constant step.
            const double rowPosition = ((uy - axis.start.y) * along.y - axis.start.x * along.x) / alongSquared;
            const double positionStep = along.x / alongSquared;
            // The row's pixels between the outer edge and the hole, both sides.
            const std::array<std::pair<double, double>, 2> spans { std::pair { c.x - outerSpan, innerSpan < 0 ? c.x + outerSpan : c.x - innerSpan },
                std::pair { innerSpan < 0 ? c.x + outerSpan : c.x + innerSpan, c.x + outerSpan } };
            std::uint32_t* row = pixels->row(y);
            for (std::size_t s = 0; s < (innerSpan < 0 ? 1u : 2u); ++s) {
                const double p0 = t.a * spans[s].first + t.tx, p1 = t.a * spans[s].second + t.tx;
                const int first = std::max(pixels->bounds.left, static_cast<int>(std::clamp(std::floor(std::min(p0, p1)), -1e9, 1e9)));
                const int last = std::min(pixels->bounds.right - 1, static_cast<int>(std::clamp(std::ceil(std::max(p0, p1)), -1e9, 1e9)));
                changed.reach(y, first, last + 1);
                const double pixelStep = 1 / t.a;
                double ux = (first + 0.5 - t.tx) / t.a - pixelStep;
                for (int x = first; x <= last; ++x) {
                    ux += pixelStep;
                    const platform::Point u { ux - c.x, dy };
                    const double squared = u.x * u.x + u.y * u.y;
                    double body = 1;
                    if (!(squared >= solidFrom && squared <= solidTo)) {
                        // Both edges of the ring run across the pixel along the radius.
                        const double distance = std::sqrt(squared);
                        const double nx = distance > 0 ? u.x / distance : 1, ny = distance > 0 ? u.y / distance : 0;
                        body = std::max(0.0,
                            edgeCoverage((r + half - distance) * scale, nx, ny) + edgeCoverage((distance - r + half) * scale, nx, ny) - 1);
                    }
                    double arcCoverage = 0;
                    if (arc) {
                        arcCoverage = body > 0 && onArc(u, end, sweep) ? body : 0;
                        for (std::size_t k = 0; nearCap && arcCoverage < 1 && k < caps.size(); ++k) {
                            const double ex = ux - caps[k].x, ey = uy - caps[k].y;
                            const double away = std::sqrt(ex * ex + ey * ey);
                            if (away >= capReach)
                                continue;
                            arcCoverage = std::max(arcCoverage, away > 0 ? edgeCoverage((half - away) * scale, ex / away, ey / away) : 1);
                        }
                    }
                    if (body <= 0 && arcCoverage <= 0)
                        continue;
                    // The arc over the guide over what the pixel holds: the
                    // colour's share and what is left of the pixel's.
                    const double guide = guideAlpha * body;
                    const double arcAlpha = arcCoverage > 0 ? fade * (0.5 + 0.5 * std::clamp(rowPosition + ux * positionStep, 0.0, 1.0)) * arcCoverage : 0;
                    const std::uint32_t word = row[x];
                    if (word == opaqueBlack && arcAlpha == 0 && body == 1) {
                        row[x] = guideOverBlack;
                        continue;
                    }
                    const double shown = (arcAlpha + (1 - arcAlpha) * guide) * 255, kept = (1 - arcAlpha) * (1 - guide);
                    if (word == opaqueBlack) {
                        // Mostly so: the rings lie apart on black.
                        row[x] = opaqueBlack | byteOf(kr * shown) << 16 | byteOf(kg * shown) << 8 | byteOf(kb * shown);
                        continue;
                    }
                    const auto channel = [&](double colour, int shift) { return byteOf(colour * shown + kept * double((word >> shift) & 0xff)) << shift; };
                    row[x] = channel(1, 24) | channel(kr, 16) | channel(kg, 8) | channel(kb, 0);
                }
            }
        }
    }
    frame.endDirectDrawing(changed.region());
    return true;
}

void HoopcastRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    m_arcsDrawn = 0;
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t n = HVGeometry::tick(frame, ticksPerSecond);
    const platform::Point c = center(rect, frame.seed, n);
    const std::int64_t count = std::max<std::int64_t>(preferences()["HoopcastCount"], 1);
    const std::uint64_t cycle = ticksPerSecond * static_cast<std::uint64_t>(std::max<std::int64_t>(preferences()["HoopcastCycle"], 1));
    const double outer = 0.35 * std::min(rect.width(), rect.height());
    const double n64 = static_cast<double>(count);
    const double width = std::min(0.5 / n64, 0.19) * outer;

    // Outermost first.
    std::vector<Ring> rings;
    for (std::int64_t i = 0; i < count; ++i) {
        const Ring ring { c, outer * (1 - 0.75 * static_cast<double>(i) / n64), width, ringColor(i), ringPhase(n, cycle, i, count) };
        m_arcsDrawn += ring.arcShown() ? 1 : 0;
        rings.push_back(ring);
    }
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(context);
    if (!bitmap || !paintRings(*bitmap, rect, rings))
        drawRings(*context, rect, rings);
}

} // namespace hv
