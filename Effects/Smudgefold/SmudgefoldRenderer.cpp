/*
 * Grows a mirrored blot of small squares from a seeded random walk. render() turns the frame's
 * time into a tick, splits it into a cycle and a position within that cycle, and brings the cached
 * walk up to date. The held picture then calls back with the range of ticks it needs, and
 * paintTicks() turns those parts of the walk into fills. The walk must be current before that
 * callback runs, since the callback reads m_marks.
 */
#include "Smudgefold/SmudgefoldRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Smudgefold/SmudgefoldConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* mirrorKey = "SmudgefoldVerticalSymmetry";

// One move of the walk: -4 to +4 steps, drawn as a signed number.
double stepOf(HVRandom& g, double d)
{
    return static_cast<double>(static_cast<std::int64_t>(g.integer(9)) - 4) * d;
}

} // namespace

std::shared_ptr<SmudgefoldRenderer> SmudgefoldRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<SmudgefoldRenderer>(bundle, read);
}

SmudgefoldRenderer::SmudgefoldRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(smudgefoldControls(), "SmudgefoldFrameRate", read)
{
}

SmudgefoldRenderer::~SmudgefoldRenderer() = default;

std::vector<platform::Point> SmudgefoldRenderer::walk(std::uint64_t seed, std::uint64_t cycle, platform::Size size)
{
    HVRandom g(seed + cycle * cycleStride);
    // A step is a 600th of the shorter side, so the blot scales with the screen: in 1200 by 900 it
    // is 1.5, and one move goes up to 6 along each axis.
    const double d = std::max(0.01, std::min(size.width, size.height) / 600);
    std::vector<platform::Point> marks;
    marks.reserve(markCount);
    double x = size.width / 2;
    double y = size.height / 2;
    for (int i = 0; i < markCount; ++i) {
        // x draws before y from the one generator; changing the order or number of draws changes
        // the marks that follow.
        x = HVGeometry::bounce(x + stepOf(g, d), size.width);
        y = HVGeometry::bounce(y + stepOf(g, d), size.height);
        marks.push_back({ x, y });
    }
    return marks;
}

void SmudgefoldRenderer::reset()
{
    // The emptied key makes the next render walk again; clearing m_marks alone would leave the key
    // matching and nothing to paint.
    m_cached.reset();
    m_marks.clear();
    m_picture.forget();
    m_paintedTick = -1;
}

void SmudgefoldRenderer::paintTicks(platform::GraphicsContext& context, platform::Rect area, const std::vector<platform::Point>& marks,
    std::uint64_t cycle, bool mirrored, std::int64_t first, std::int64_t last, const std::optional<platform::Rect>& within)
{
    const double w = area.width();
    const double q = std::max(0.6, std::min(w, area.height()) / 700);
    const double baseHue = static_cast<double>(cycle % 100) / 100;
    const platform::Size square { q, q };
    const auto count = static_cast<std::int64_t>(marks.size());

    platform::GraphicsStateSaver saved(context);
    // A tick's 80 marks lie in one band of 400 and share its colour: one fill per tick.
    for (std::int64_t tick = first; tick <= last && tick * marksPerTick < count; ++tick) {
        // Tick 3 covers marks 240 to 319; the minimum below keeps a shorter list from being read
        // past its end.
        const std::int64_t begin = tick * marksPerTick;
        const std::int64_t end = std::min(count, begin + marksPerTick);
        platform::Path squares;
        const auto add = [&](platform::Point corner) {
            const platform::Rect r { corner, square };
            if (!within || HVHeldPicture::mayReach(r, 0, *within, context.backingScale()))
                squares.addRect(r);
        };
        for (std::int64_t i = begin; i < end; ++i) {
            const platform::Point mark = marks[static_cast<std::size_t>(i)];
            const double left = area.minX() + mark.x;
            const double right = area.minX() + (w - mark.x);
            const double lower = area.minY() + mark.y;
            const double upper = area.maxY() - mark.y;
            add({ left, lower });
            if (mirrored)
                add({ left, upper });
            add({ right, lower });
            if (mirrored)
                add({ right, upper });
        }
        if (squares.isEmpty())
            continue;
        // Integer division puts five ticks in one band: tick 7 begins at mark 560, in band 1, so
        // its hue is 0.07 past the base. The sum can pass 1, as band 19 lies 1.33 above the base.
        context.setFillColor(HVGeometry::color(baseHue + static_cast<double>(begin / marksPerBand) * 0.07, 1));
        context.fillPath(squares);
    }
}

void SmudgefoldRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    if (!HVGeometry::valid(rect))
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    // Mirroring and scale are outside the walk's own key: a change in either makes a different
    // picture but keeps the marks.
    const PictureKey key { { frame.seed, tick / cycleLength, { rect.width(), rect.height() } }, preferences()[mirrorKey] != 0,
        platform::GraphicsContext::current() ? platform::GraphicsContext::current()->backingScale() : 1 };
    if (m_cached != key.walk) {
        m_marks = walk(key.walk.seed, key.walk.cycle, key.walk.size);
        m_cached = key.walk;
    }
    const auto now = static_cast<std::int64_t>(tick % cycleLength);
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // Compared before the key is overwritten, or every frame would seem to continue the last one.
    const bool follows = m_pictureKey == key;
    m_pictureKey = key;
    // Item k of the picture is tick k's marks.
    m_picture.draw(*context, rect, follows, static_cast<std::size_t>(now + 1),
        [&](platform::GraphicsContext& into, std::size_t first, std::size_t end, const std::optional<platform::Rect>& within) {
            // The picture's range excludes its end, while paintTicks() includes its last tick. At
            // tick 250 the cycle is 2 and now is 50, so 51 items stand for ticks 0 to 50.
            paintTicks(into, rect, m_marks, key.walk.cycle, key.mirrored, static_cast<std::int64_t>(first),
                static_cast<std::int64_t>(end) - 1, within);
        });
    m_picture.remember(*context, rect);
    m_paintedTick = now;
}

} // namespace hv
