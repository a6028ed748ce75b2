/*
 * Derives the ball and the paddle from a frame's tick and seed, then paints them in two colours.
 * The tick becomes a distance for each axis, each distance is folded into a position between 0 and
 * 1, and the layout maps these onto the rectangle. Painting only uses the finished layout.
 */
#include "Batvolley/BatvolleyRenderer.h"

#include "Batvolley/BatvolleyConfiguration.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace hv {

namespace {

// The index of "White on black" in the theme choices; it must follow their order.
constexpr std::int64_t whiteOnBlack = 1;

// Where in a back-and-forth of two lengths the distance falls: 0 at one end,
// 1 at the other.
double fold(std::uint64_t distance, std::uint64_t phase, std::uint64_t length)
{
    // The length must not be 0. With length 180, distance 200 and phase 70, the remainder is 270
    // of 360, f is 1.5 and the result 0.5, on the way back.
    const std::uint64_t period = 2 * length;
    const double f = static_cast<double>((distance + phase) % period) / static_cast<double>(length);
    return f <= 1 ? f : 2 - f;
}

} // namespace

std::shared_ptr<BatvolleyRenderer> BatvolleyRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<BatvolleyRenderer>(bundle, read);
}

BatvolleyRenderer::BatvolleyRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(batvolleyControls(), "BatvolleyFrameRate", read)
{
}

BatvolleyRenderer::Course BatvolleyRenderer::course(std::uint64_t seed)
{
    HVRandom g(seed);
    Course course;
    // The order of the draws is part of the result: swapping two would give a seed a different
    // game. The phases come last because their bounds use the lengths just drawn.
    course.across = 180 + g.integer(180);
    course.rise = 150 + g.integer(180);
    course.phaseX = g.integer(static_cast<std::int64_t>(2 * course.across));
    course.phaseY = g.integer(static_cast<std::int64_t>(2 * course.rise));
    return course;
}

std::uint64_t BatvolleyRenderer::travelled(std::uint64_t tick, std::int64_t speed, std::uint64_t period)
{
    // speed × tick needs at most 72 bits: the 128-bit product never wraps.
    const auto s = static_cast<unsigned __int128>(std::max<std::int64_t>(speed, 0));
    // Multiplying before dividing keeps slow speeds moving: 25 × 7 / 100 gives 1, while 25 / 100
    // alone would give 0.
    const unsigned __int128 distance = s * tick / 100;
    // The remainder is taken at full width, before narrowing to 64 bits could lose high digits.
    return static_cast<std::uint64_t>(distance % std::max<std::uint64_t>(period, 1));
}

std::optional<BatvolleyLayout> BatvolleyRenderer::layout(platform::Rect rect, const HVFrame& frame) const
{
    if (!HVGeometry::valid(rect))
        return std::nullopt;
    const std::uint64_t t = HVGeometry::tick(frame, 60);
    const std::int64_t speed = preferences()["BatvolleySpeed"];
    const Course k = course(frame.seed);

    // Sizes follow the shorter side, so the ball stays round and in proportion on any screen
    // shape.
    const double m = std::min(rect.width(), rect.height());
    const double e = 0.01875 * m;
    const double paddleWidth = 0.12 * m;
    const double paddleHeight = 0.025 * m;
    const double py = rect.minY() + 0.125 * rect.height();

    // Each fold needs the distance only modulo its own back-and-forth.
    const double ux = fold(travelled(t, speed, 2 * k.across), k.phaseX, k.across);
    // The centre stays one radius inside the walls: at 800 × 600 the radius is 11.25 and the
    // centre runs from 11.25 to 788.75.
    const double cx = rect.minX() + e + (rect.width() - 2 * e) * ux;
    const double uy = fold(travelled(t, speed, 2 * k.rise), k.phaseY, k.rise);
    // At its lowest the ball's bottom edge just touches the paddle's top.
    const double low = py + paddleHeight + e;
    const double high = rect.maxY() - e;
    const double cy = low + (high - low) * uy;
    // 0.06 is half the paddle's width, which centres it under the ball until a wall stops it.
    const double px = std::min(std::max(cx - 0.06 * m, rect.minX()), rect.maxX() - paddleWidth);
    return BatvolleyLayout { { cx - e, cy - e, 2 * e, 2 * e }, { px, py, paddleWidth, paddleHeight } };
}

void BatvolleyRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    const std::optional<BatvolleyLayout> game = layout(rect, frame);
    if (!game)
        return;
    const bool dark = preferences()["BatvolleyTheme"] == whiteOnBlack;
    platform::GraphicsContext* context = beginFrame(rect, dark ? platform::Color::black() : platform::Color::white());
    if (!context)
        return;
    platform::GraphicsStateSaver saved(*context);
    context->setFillColor(dark ? platform::Color::white() : platform::Color::black());
    context->fillEllipse(game->ball);
    context->fillRect(game->paddle);
}

} // namespace hv
