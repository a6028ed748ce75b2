/*
 * Works out a frame from its tick and seed alone, then draws it or picks its click. scene() pairs
 * the icon, whose place source() gets by direct formula, with the marbles, which balls() replays
 * step by step through advance(). render() and sounds() both begin from that scene, so what is
 * heard matches what is seen. The order of draws from each generator is part of the result: moving
 * one changes the pictures a seed gives.
 */
#include "Pebblerun/PebblerunRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Pebblerun/PebblerunConfiguration.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr const char* soundKey = "PebblerunSoundOn";
constexpr double fieldWidth = 800;
constexpr double fieldHeight = 500;
constexpr double iconSide = 128;
constexpr double marbleSide = 34;
constexpr std::int64_t marbleColors = 8;
// The lower-left corner travels 800 - 128 = 672 across and 500 - 128 = 372 up, which leaves room
// for the icon's full side.
constexpr double iconRangeX = fieldWidth - iconSide;
constexpr double iconRangeY = fieldHeight - iconSide;
constexpr double wallTop = 100;
constexpr std::uint64_t iconPeriod = 10'000'000;
// 14 × 45 = 630, the lifetime, so this must grow if marbles live longer or are born more often: at
// tick 630, birth 0 may still be alive.
constexpr std::int64_t keptBirths = 14;

} // namespace

bool PebblerunRenderer::advance(Ball& ball)
{
    constexpr double rightmost = fieldWidth - marbleSide;
    ball.x += ball.vx;
    ball.y += ball.vy;
    if (ball.x < 0 || ball.x > rightmost) {
        if (ball.y < wallTop) {
            // Below the wall tops it flies on past the side, and is gone
            // once wholly outside the field.
            if (ball.x < -marbleSide || ball.x > fieldWidth)
                return false;
            ball.hit = false;
        } else {
            // Back onto the wall before turning, or a marble still outside could turn again on the
            // next step: x = 770 with vx = 13 becomes 766 with vx = -13, then 753.
            ball.x = std::clamp(ball.x, 0.0, rightmost);
            ball.vx = -ball.vx;
            ball.hit = true;
        }
    } else {
        ball.hit = false;
    }
    // Gravity acts after the move and before the floor test, so the rebound includes it: from y =
    // 3, vy = -10 the marble reaches -7, vy becomes -11, and it leaves the floor at 8.8.
    ball.vy -= 1;
    if (ball.y < 0) {
        ball.vy = -0.8 * ball.vy;
        ball.y = 0;
        ball.hit = true;
    }
    return true;
}

bool PebblerunRenderer::Scene::clicks() const
{
    return icon.bounced || std::any_of(balls.begin(), balls.end(), [](const Ball& ball) { return ball.hit; });
}

std::shared_ptr<PebblerunRenderer> PebblerunRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    auto marbles = HVSpriteCells::make(bundle, marbleSheetName, drawnMarbleCells());
    if (!marbles)
        return nullptr;
    auto icon = HVSpriteCells::make(bundle, iconSheetName, { iconCell() });
    if (!icon)
        return nullptr;
    return std::shared_ptr<PebblerunRenderer>(new PebblerunRenderer(std::move(marbles), std::move(icon), read));
}

PebblerunRenderer::PebblerunRenderer(std::shared_ptr<const HVSpriteCells> marbles, std::shared_ptr<const HVSpriteCells> icon,
    const HVPreferences::Reader& read)
    : HVEffectRenderer(pebblerunControls(), "PebblerunFrameRate", read)
    , m_marbles(std::move(marbles))
    , m_icon(std::move(icon))
{
}

PebblerunRenderer::~PebblerunRenderer() = default;

PebblerunRenderer::Source PebblerunRenderer::source(std::uint64_t tick, std::uint64_t seed)
{
    HVRandom g(seed);
    const double x0 = iconRangeX * g.unit();
    const double y0 = iconRangeY * g.unit();
    const double vx = g.between(0.5, 2.5);
    const double vy = g.between(0.5, 2.5);
    const std::uint64_t now = tick % iconPeriod;
    // Tick 0 is compared with itself, so the icon does not count as bouncing when its path starts
    // or starts over.
    const std::uint64_t before = now == 0 ? 0 : now - 1;
    const double x = x0 + vx * static_cast<double>(now);
    const double y = y0 + vy * static_cast<double>(now);
    const double xBefore = x0 + vx * static_cast<double>(before);
    const double yBefore = y0 + vy * static_cast<double>(before);
    Source source;
    // x and y run on unfolded, so an edge is crossed when the number of whole ranges behind them
    // changes: from 671 to 673 the quotient by 672 goes from 0 to 1.
    source.bounced = std::floor(x / iconRangeX) != std::floor(xBefore / iconRangeX) || std::floor(y / iconRangeY) != std::floor(yBefore / iconRangeY);
    source.position = { HVGeometry::bounce(x, iconRangeX), HVGeometry::bounce(y, iconRangeY) };
    return source;
}

std::pair<std::int64_t, std::int64_t> PebblerunRenderer::candidateBirths(std::uint64_t tick)
{
    // Signed: before the 15th birth the first candidate is 0, never a
    // wrapped unsigned difference.
    const auto latest = static_cast<std::int64_t>(tick / birthInterval);
    return { std::max<std::int64_t>(0, latest - keptBirths), latest };
}

std::vector<PebblerunRenderer::Ball> PebblerunRenderer::balls(std::uint64_t tick, std::uint64_t seed)
{
    std::vector<Ball> live;
    const auto [first, last] = candidateBirths(tick);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::uint64_t birth = birthInterval * static_cast<std::uint64_t>(i);
        const std::uint64_t age = tick - birth;
        // The candidate window can reach one birth too far back: at tick 1000 it begins with birth
        // 8, born at 360 and now 640 ticks old.
        if (age > lifetime)
            continue;
        // Each marble has its own generator, seeded by its birth number, so every frame of its
        // life replays the same flight. The unsigned sum may wrap.
        HVRandom g(seed + static_cast<std::uint64_t>(i) * ballSeedStride);
        const platform::Point at = source(birth, seed).position;
        Ball ball;
        ball.vx = g.between(-13, 13);
        ball.vy = g.between(5, 15);
        ball.color = static_cast<std::int64_t>(g.integer(marbleColors)) + 1;
        // (128 - 34) / 2 = 47 centres the marble on the icon.
        ball.x = at.x + 47;
        ball.y = at.y + 47;
        if (std::fabs(ball.vx) < 2)
            ball.vx = ball.vx < 0 ? -2 : 2;
        // At age 0 no step is taken and the marble sits at its birthplace. A marble that leaves
        // the field ends the replay and is dropped.
        bool inField = true;
        for (std::uint64_t n = 0; n < age && inField; ++n)
            inField = advance(ball);
        if (inField)
            live.push_back(ball);
    }
    return live;
}

PebblerunRenderer::Scene PebblerunRenderer::scene(std::uint64_t tick, std::uint64_t seed)
{
    return { source(tick, seed), balls(tick, seed) };
}

platform::Rect PebblerunRenderer::marbleCell(std::int64_t color)
{
    return { 0, marbleSide * static_cast<double>(color), marbleSide, marbleSide };
}

std::vector<platform::Rect> PebblerunRenderer::drawnMarbleCells()
{
    std::vector<platform::Rect> cells;
    for (std::int64_t color = 1; color <= marbleColors; ++color)
        cells.push_back(marbleCell(color));
    return cells;
}

platform::Rect PebblerunRenderer::iconCell()
{
    return { 0, 0, iconSide, iconSide };
}

std::vector<std::string> PebblerunRenderer::soundNames() const
{
    return { "Click1.22m.aiff", "Click2.22m.aiff", "Click3.22m.aiff" };
}

bool PebblerunRenderer::soundEnabled() const
{
    // The setting holds -1 for off and 1 for on, so a test for non-zero would read both as on.
    return preferences()[soundKey] > 0;
}

std::vector<std::string> PebblerunRenderer::soundsOf(const Scene& scene, std::uint64_t tick, std::uint64_t seed) const
{
    if (!scene.clicks())
        return {};
    // However many things bounce in a frame, one name is returned, and the same tick and seed
    // choose it again.
    HVRandom g(tick + seed);
    const auto names = soundNames();
    return { names[g.integer(static_cast<std::int64_t>(names.size()))] };
}

std::vector<std::string> PebblerunRenderer::sounds(platform::Rect, const HVFrame& frame)
{
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    return soundsOf(scene(tick, frame.seed), tick, frame.seed);
}

void PebblerunRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const Scene now = scene(HVGeometry::tick(frame, framesPerSecond()), frame.seed);
    // Positions stretch with each axis but sprites take the smaller scale and stay square: in a
    // 1600 × 500 view, x = 400 lands 800 in while the icon stays 128 wide.
    const double s = std::min(rect.height() / fieldHeight, rect.width() / fieldWidth);
    auto place = [&](double x, double y, double side) {
        return platform::Rect { rect.minX() + rect.width() * x / fieldWidth, rect.minY() + rect.height() * y / fieldHeight, side, side };
    };
    m_icon->draw(iconCell(), place(now.icon.position.x, now.icon.position.y, std::max(iconSide * s, 0.5)), 1.0);
    const double marble = std::max(marbleSide * s, 0.5);
    for (const Ball& ball : now.balls)
        m_marbles->draw(marbleCell(ball.color), place(ball.x, ball.y, marble), 1.0);
}

} // namespace hv
