/*
 * Draws fireworks as a pure function of tick and seed. render() gets the visible launches from
 * launches(), seeds a generator for each with launchSeed() and takes the rocket's values from it.
 * A launch younger than riseTicks goes to drawRocket(); an older one goes to drawBurst() with the
 * same generator, which continues with the spark speeds. The rocket's values must therefore be
 * drawn before the sparks.
 */
#include "Skyburst/SkyburstRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Skyburst/SkyburstConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

// Added once per group, so that a launch in the same place of the next group gets a different
// seed.
constexpr std::uint64_t groupStride = 0x9E3779B97F4A7C15;
// Three are enough: a launch lasts 50 + 110 = 160 ticks, and the fourth newest is at least 195
// ticks old.
constexpr int newestLaunches = 3;

} // namespace

std::shared_ptr<SkyburstRenderer> SkyburstRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<SkyburstRenderer>(bundle, read);
}

SkyburstRenderer::SkyburstRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(skyburstControls(), "SkyburstFrameRate", read)
{
}

std::vector<SkyburstRenderer::Launch> SkyburstRenderer::launches(std::uint64_t tick, std::int64_t perGroup)
{
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(perGroup, 1));
    const std::uint64_t newest = tick / launchInterval;
    std::vector<Launch> visible;
    // Compared before subtracting: a launch before launch 0 never happened.
    for (std::uint64_t k = 0; k < newestLaunches && k <= newest; ++k) {
        const std::uint64_t c = newest - k;
        // Launches before this one belong to an earlier group too, so the search ends. With 20 per
        // group, launch 20 at tick 1300 removes launch 19 although its sparks are only 15 ticks
        // old.
        if (c / e != newest / e)
            break;
        // At tick 140 the newest launch is 2, and the ages are 10, 75 and 140: one rocket rising
        // and two bursts.
        const std::uint64_t age = tick - launchInterval * c;
        if (age < riseTicks + burstTicks)
            visible.push_back({ c, age });
    }
    return visible;
}

std::uint64_t SkyburstRenderer::launchSeed(std::uint64_t seed, std::uint64_t launch, std::int64_t perGroup)
{
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(perGroup, 1));
    // With 20 per group, launch 47 is number 7 of group 2 and gets seed + 7 + 2 × groupStride.
    return seed + launch % e + (launch / e) * groupStride;
}

SkyburstRenderer::Rocket SkyburstRenderer::rocket(HVRandom& g)
{
    Rocket r;
    // The draw order fixes what a seed looks like; an extra draw here would also shift the speeds
    // of all sparks.
    r.launchX = g.unit();
    r.burstX = g.between(0.15, 0.85);
    r.burstY = g.between(0.5, 0.9);
    r.hue = g.unit();
    return r;
}

double SkyburstRenderer::scale(platform::Rect rect)
{
    return std::max(std::min(rect.width(), rect.height()) / 800, 0.05);
}

void SkyburstRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t t = HVGeometry::tick(frame, framesPerSecond());
    const std::int64_t perGroup = preferences()["SkyburstEraseFreq"];
    const double m = scale(rect);
    platform::GraphicsStateSaver saved(*context);
    for (const Launch& launch : launches(t, perGroup)) {
        // Reseeded in every frame, so a launch keeps its path, hue and spark speeds for as long as
        // it is visible.
        HVRandom g(launchSeed(frame.seed, launch.number, perGroup));
        const Rocket r = rocket(g);
        if (launch.age < riseTicks)
            drawRocket(*context, rect, r, m, launch.age);
        else
            drawBurst(*context, rect, r, g, m, launch.age - riseTicks);
    }
}

void SkyburstRenderer::drawRocket(platform::GraphicsContext& context, platform::Rect rect, const Rocket& r, double m, std::uint64_t age)
{
    const double f = static_cast<double>(age) / static_cast<double>(riseTicks);
    // The height follows f(2 - f), which slows to a stop at the top: halfway through the rise the
    // rocket is at 0.75 of its burst height. At f = 1 the point equals the centre drawBurst()
    // uses, so the burst starts where the rise ends.
    const platform::Point p { rect.minX() + rect.width() * (r.launchX + f * (r.burstX - r.launchX)),
        rect.minY() + rect.height() * r.burstY * f * (2 - f) };
    const double head = std::max(3 * m, 1.0);
    context.setFillColor(platform::Color::white());
    context.fillEllipse({ p, { head, head } });
    context.setStrokeColor(HVGeometry::color(r.hue, 0.5));
    HVGeometry::line({ p.x, p.y - 12 * m }, p, std::max(m, 0.5));
}

void SkyburstRenderer::drawBurst(platform::GraphicsContext& context, platform::Rect rect, const Rocket& r, HVRandom& g, double m,
    std::uint64_t age)
{
    const double e = static_cast<double>(age);
    // Grows with the square of the age, as under constant gravity, and is the same for all sparks.
    const double fall = 0.035 * m * e * e;
    // Runs from 1 at the burst to 1/110 at age 109, the last one launches() lets through.
    const double opacity = 1 - e / static_cast<double>(burstTicks);
    const double lift = 0.15 * m * e;
    const double cx = rect.minX() + rect.width() * r.burstX;
    const double cy = rect.minY() + rect.height() * r.burstY;
    const double width = std::max(m, 0.6);
    for (int j = 0; j < sparks; ++j) {
        // Directions are evenly spaced, 7.5 degrees apart; only the speed is random.
        const double theta = 2 * std::numbers::pi * j / sparks;
        const double v = g.between(2.5, 6.0) * m;
        const double vx = v * std::cos(theta);
        const double vy = v * std::sin(theta);
        const platform::Point head { cx + e * vx, cy + e * vy - fall };
        context.setStrokeColor(HVGeometry::color(r.hue + 0.015 * (j % 3), opacity));
        // The tail is three ticks of outward motion behind the head. The lift raises it more as
        // the spark ages, which tilts the streak downwards along the fall.
        HVGeometry::line({ head.x - 3 * vx, head.y - 3 * vy + lift }, head, width);
    }
}

} // namespace hv
