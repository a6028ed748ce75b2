/*
 * Grows a whole reef in advance from one seed, then reveals a longer stretch of it at each tick.
 * growReef() runs growGeneration() over the living tips, one generator serving all generations,
 * and grow() keeps the result until the seed changes. render() must call grow() before it counts
 * the segments due; the held picture then calls back with the range to stroke, which goes to
 * paintSegments(). Segment order is both growth order and display order.
 */
#include "Reefgrow/ReefgrowRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"
#include "Reefgrow/ReefgrowConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr std::size_t colonies = 8;
constexpr std::size_t largestTipCount = 64;
constexpr double branchTurn = 0.65;

// A growing end of a colony.
struct Tip {
    platform::Point position;
    double heading = 0;
    std::size_t colony = 0;
};

bool insideReef(platform::Point p)
{
    return p.x > 0.02 && p.x < 0.98 && p.y > 0.02 && p.y < 0.94;
}

platform::Point onScreen(platform::Rect rect, platform::Point unit)
{
    return { rect.minX() + unit.x * rect.width(), rect.minY() + unit.y * rect.height() };
}

// Grows every tip of one generation by one segment; returns the next tips.
std::vector<Tip> growGeneration(HVRandom& g, const std::vector<Tip>& tips, int generation,
    std::vector<ReefgrowRenderer::Segment>& segments)
{
    // Thins from 3.5 by 0.07 a generation and stays at 0.7 from generation 40 on.
    const double width = std::max(0.7, 3.5 - 0.07 * generation);
    // Generations 5, 10, 15 and so on fork; if no tip is lost, the 8 starting tips become 64 after
    // generation 15.
    const bool branching = generation >= 5 && generation % 5 == 0;
    std::vector<Tip> next;
    next.reserve(largestTipCount);
    const std::size_t growing = std::min(largestTipCount, tips.size());
    for (std::size_t i = 0; i < growing; ++i) {
        // The cap can be reached: with no tip lost, 48 generations would give 48 + 80 + 160 + 2048
        // = 2336 segments.
        if (segments.size() >= ReefgrowRenderer::largestSegmentCount)
            break;
        const Tip& tip = tips[i];
        const double h = tip.heading + g.between(-0.38, 0.38);
        // The two steps differ because units are fractions of each side: on 800 × 500 they come to
        // 10.4 and 10 points.
        const platform::Point p { tip.position.x + std::cos(h) * 0.013, tip.position.y + std::sin(h) * 0.02 };
        if (!insideReef(p))
            continue;
        // Hue and width depend only on colony and generation, so neighbours of one generation
        // compare exactly equal when paintSegments() groups them.
        segments.push_back({ tip.position, p, 0.92 + 0.09 * static_cast<double>(tip.colony) + 0.002 * generation, width });
        if (next.size() >= largestTipCount)
            continue;
        // Taken before the tip itself is added, since a fork needs two places: with 62 in the list
        // both fit, with 63 only the tip goes on.
        const bool roomForBranch = next.size() < largestTipCount - 1;
        next.push_back({ p, h, tip.colony });
        if (roomForBranch && branching) {
            const bool left = g.integer(2) != 0;
            next.push_back({ p, left ? h + branchTurn : h - branchTurn, tip.colony });
        }
    }
    return next;
}

} // namespace

std::shared_ptr<ReefgrowRenderer> ReefgrowRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<ReefgrowRenderer>(bundle, read);
}

ReefgrowRenderer::ReefgrowRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(reefgrowControls(), "ReefgrowFrameRate", read)
{
}

ReefgrowRenderer::~ReefgrowRenderer() = default;

std::vector<ReefgrowRenderer::Segment> ReefgrowRenderer::growReef(std::uint64_t seed)
{
    HVRandom g(seed);
    std::vector<Tip> tips;
    for (std::size_t j = 0; j < colonies; ++j)
        tips.push_back({ { 0.08 + 0.12 * static_cast<double>(j), 0.04 }, std::numbers::pi / 2, j });
    std::vector<Segment> segments;
    segments.reserve(largestSegmentCount);
    for (int generation = 0; generation < generations; ++generation)
        tips = growGeneration(g, tips, generation, segments);
    return segments;
}

std::size_t ReefgrowRenderer::shownSegments(std::uint64_t tick)
{
    // Limiting the tick first keeps the product from overflowing. Tick 10 gives 48; a full reef of
    // 2048 is complete at tick 510 and stands for the rest of the cycle.
    return static_cast<std::size_t>(std::min<std::uint64_t>(tick, cycleLength) * 4 + 8);
}

void ReefgrowRenderer::grow(std::uint64_t seed)
{
    if (m_cachedSeed == seed)
        return;
    m_cachedSeed = seed;
    m_segments = growReef(seed);
}

void ReefgrowRenderer::reset()
{
    // Must go together with the segments: a seed left here would make grow() return early with an
    // empty reef.
    m_cachedSeed.reset();
    m_segments.clear();
    m_picture.forget();
    m_painted = 0;
}

void ReefgrowRenderer::paintSegments(platform::GraphicsContext& context, platform::Rect area, const std::vector<Segment>& reef,
    std::size_t first, std::size_t last)
{
    const double k = std::min(area.height() / 500, area.width() / 800);
    last = std::min(last, reef.size());
    platform::GraphicsStateSaver saved(context);
    // A path never spans two ticks, so painting in one go or tick by tick builds the same paths.
    // Segments 0 to 7 belong to tick 0, 8 to 11 to tick 1; a run starting at 10 ends before 12.
    for (std::size_t start = first; start < last;) {
        const Segment& lead = reef[start];
        // The run ends with the tick that showed its first segment.
        const std::size_t tickEnd = std::min(last, start < shownSegments(0) ? shownSegments(0) : start / 4 * 4 + 4);
        platform::Path run;
        std::size_t end = start;
        for (; end < tickEnd && reef[end].hue == lead.hue && reef[end].width == lead.width; ++end) {
            run.moveTo(onScreen(area, reef[end].a));
            run.lineTo(onScreen(area, reef[end].b));
        }
        platform::StrokeStyle style;
        style.lineWidth = std::max(0.5, lead.width * k);
        context.setStrokeStyle(style);
        context.setStrokeColor(HVGeometry::color(lead.hue, 1));
        context.strokePath(run);
        start = end;
    }
}

void ReefgrowRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    if (!HVGeometry::valid(rect))
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    // Tick 2500 is tick 500 of cycle 2: the reef of frame.seed + 2, with up to 2008 segments due.
    const std::uint64_t seed = frame.seed + tick / cycleLength;
    grow(seed);
    const std::size_t shown = std::min(m_segments.size(), shownSegments(tick % cycleLength));

    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // A new reef, view size or pixel scale makes the earlier picture unusable. The comparison has
    // to come before the key is overwritten.
    const PictureKey key { seed, { rect.width(), rect.height() }, context->backingScale() };
    const bool follows = m_pictureKey == key;
    m_pictureKey = key;
    m_picture.draw(*context, rect, follows, shown,
        [&](platform::GraphicsContext& into, std::size_t first, std::size_t end, const std::optional<platform::Rect>&) {
            paintSegments(into, rect, m_segments, first, end);
        });
    m_picture.remember(*context, rect);
    m_painted = shown;
}

} // namespace hv
