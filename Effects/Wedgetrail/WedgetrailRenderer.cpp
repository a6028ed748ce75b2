#include "Wedgetrail/WedgetrailRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Wedgetrail/WedgetrailConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr const char* lengthKey = "WedgetrailEraseFreq";
constexpr std::uint64_t oldestAge = 400;
constexpr std::uint64_t timePeriod = 1'000'000;
constexpr double timeScale = 0.008;
constexpr double reach = 0.46;

// Hue of the position at phase time `tau`: one turn of the colour circle
// every 1,250 ticks.
double hueAt(double tau)
{
    return 0.1 * tau;
}

} // namespace

std::shared_ptr<WedgetrailRenderer> WedgetrailRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<WedgetrailRenderer>(bundle, read);
}

WedgetrailRenderer::WedgetrailRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(wedgetrailControls(), "WedgetrailFrameRate", read)
{
}

WedgetrailRenderer::Phases WedgetrailRenderer::phases(std::uint64_t seed)
{
    HVRandom g(seed);
    Phases phases {};
    for (double& phase : phases)
        phase = g.unit() * 2 * std::numbers::pi;
    return phases;
}

WedgetrailRenderer::Trail WedgetrailRenderer::trail(std::uint64_t tick, std::int64_t length)
{
    // The settings keep the length within 10...400; anything below 1 would
    // leave nothing to divide by.
    const auto e = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    Trail trail;
    trail.step = std::max<std::uint64_t>((e + 31) / 32, 1);
    // min(tick + 1, 401, length), formed without tick + 1 overflowing.
    const std::uint64_t limit = std::min(std::min(tick, oldestAge) + 1, e);
    const std::uint64_t count = (limit + trail.step - 1) / trail.step;
    trail.ages.reserve(count);
    for (std::uint64_t i = count; i-- > 0;)
        trail.ages.push_back(i * trail.step);
    trail.fillStrength = std::min(0.14 * static_cast<double>(trail.step), 0.65);
    return trail;
}

bool WedgetrailRenderer::filled(std::uint64_t age, std::uint64_t step)
{
    return (age / std::max<std::uint64_t>(step, 1)) % 4 == 0;
}

double WedgetrailRenderer::time(std::uint64_t tick, std::uint64_t age)
{
    // Ages never exceed the tick; a larger one counts as the tick itself.
    const std::uint64_t then = tick - std::min(age, tick);
    return static_cast<double>(then % timePeriod) * timeScale;
}

WedgetrailRenderer::Triangle WedgetrailRenderer::corners(platform::Rect rect, const Phases& ph, double tau)
{
    const double w = reach * rect.width();
    const double h = reach * rect.height();
    const double midX = rect.midX();
    const double midY = rect.midY();
    return {
        platform::Point { midX + w * std::sin(tau + ph[0]), midY + h * std::sin(0.8 * tau + ph[1]) },
        platform::Point { midX + w * std::sin(1.13 * tau + ph[2]), midY + h * std::sin(0.97 * tau + ph[3]) },
        platform::Point { midX + w * std::sin(1.26 * tau + ph[4]), midY + h * std::sin(1.14 * tau + ph[5]) },
    };
}

double WedgetrailRenderer::lineWidth(platform::Rect rect)
{
    return std::max(rect.width() / 1600, 0.5);
}

void WedgetrailRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    TrailFrame now;
    now.tick = HVGeometry::tick(frame, framesPerSecond());
    now.length = std::max<std::int64_t>(preferences()[lengthKey], 1);
    now.trail = trail(now.tick, now.length);
    now.lineWidth = lineWidth(rect);
    const Phases ph = phases(frame.seed);

    std::vector<Triangle> triangles;
    triangles.reserve(now.trail.ages.size());
    for (const std::uint64_t age : now.trail.ages) {
        triangles.push_back(corners(rect, ph, time(now.tick, age)));
    }
    platform::GraphicsStateSaver saved(*context);
    // Oldest first, so the newest triangle lies on top; each filled (when
    // it is one of the filled ones), then outlined, straight into the
    // frame's pixels through the raster layer.
    m_triangles.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i)
        m_triangles[i] = shape(triangles[i], now, now.trail.ages[i]);
    m_raster.fillPolygons(*context, m_triangles, now.lineWidth);
}

HVRasterLayer::Polygon WedgetrailRenderer::shape(const Triangle& corner, const TrailFrame& now, std::uint64_t age)
{
    const double e = static_cast<double>(now.length);
    const double hue = hueAt(time(now.tick, age));
    // Linear fade from the newest triangle (1) toward the trail's end (0).
    const double fade = (e - static_cast<double>(age)) / e;
    HVRasterLayer::Polygon polygon { { corner.begin(), corner.end() }, std::nullopt, HVGeometry::color(hue, 0.5 * fade) };
    if (filled(age, now.trail.step)) {
        // While the saver is younger than four steps the newest fills ramp up from transparent.
        const double sinceThen = static_cast<double>(now.tick - std::min(age, now.tick));
        const double rampUp = std::min(sinceThen / (4 * static_cast<double>(now.trail.step)), 1.0);
        polygon.fill = HVGeometry::color(hue, fade * now.trail.fillStrength * rampUp);
    }
    return polygon;
}

} // namespace hv
