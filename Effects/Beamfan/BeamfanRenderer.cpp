/*
 * Turns a frame record into one finished picture, choosing between two looks by the appearance
 * setting at each call. For the classic look, rays() converts the frame index to a step count,
 * splits that into a cycle and a phase, and hashes seed, cycle and beam into endpoints, which are
 * then stroked over a black fill. For the rainbow look, the frame becomes an animation time that
 * goes to the GPU surface if the constructor made one, and to the plain drawing functions
 * otherwise. No beam positions are carried over, so frames may be drawn in any order.
 */
#include "Beamfan/BeamfanRenderer.h"

#include "Beamfan/RainbowBeamfan.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Each counter is multiplied by its own odd constant before the sum is mixed, so that neighbouring
// cycles, streams and beams feed well-separated values to the hash.
constexpr std::uint64_t beamStride = 0x9E3779B97F4A7C15;
constexpr std::uint64_t cycleStride = 0xD1B54A32D192ED03;
constexpr std::uint64_t streamStride = 0x94D049BB133111EB;

bool usableRate(std::int64_t rate)
{
    // The rate is a divisor in rays() and rainbowTime(), so zero has to be turned away before
    // either division. A frame with a rate outside this range gets no beams.
    return rate >= 1 && rate <= 240;
}

// A perimeter position, counter-clockwise from the lower-left corner, as a point on the edge.
platform::Point edgePoint(platform::Rect r, double p)
{
    // Each test takes off the length of one edge. In a 100 by 50 rectangle at the origin, p = 120
    // leaves q = 20, the point (100, 20) on the right edge; p = 180 leaves s = 30, the point (70,
    // 50) on the top edge.
    if (p < r.width())
        return { r.minX() + p, r.minY() };
    const double q = p - r.width();
    if (q < r.height())
        return { r.maxX(), r.minY() + q };
    const double s = q - r.height();
    if (s < r.width())
        return { r.maxX() - s, r.maxY() };
    return { r.minX(), r.maxY() - (s - r.width()) };
}

} // namespace

BeamfanRenderer::BeamfanRenderer(BeamfanSettings settings, bool respectsSystemReduceMotion, bool acceleratesLiveDrawing,
    RenderingFailure renderingFailure)
    : m_settings(settings)
    , m_respectsSystemReduceMotion(respectsSystemReduceMotion)
{
    // The surface pointer stays null here, and that null is what the later methods test to choose
    // the way of drawing.
    if (!acceleratesLiveDrawing)
        return;
    m_rainbowSurface = std::make_unique<RainbowBeamfanSurface>(RainbowBeamfanSurface::defaultRendererMaker(),
        renderingFailure ? std::move(renderingFailure) : RainbowBeamfanSurface::defaultFailureReporter());
}

std::int64_t BeamfanRenderer::framesPerSecond() const
{
    // The settings are stored unchecked, so the limit is applied at each reading. rays() also uses
    // this value as the number of classic steps a second.
    return std::clamp(m_settings.frameRate, BeamfanDefinition::rateRange.lower, BeamfanDefinition::rateRange.upper);
}

void BeamfanRenderer::reset()
{
    if (m_rainbowSurface)
        m_rainbowSurface->releaseTargets();
}

void BeamfanRenderer::render(platform::Rect in, const HVFrame& frame)
{
    if (m_settings.appearance == BeamfanAppearance::rainbow)
        renderRainbow(in, frame);
    else
        renderClassic(in, frame);
}

double BeamfanRenderer::rainbowTime(const HVFrame& frame) const
{
    // A speed of 100 runs in real time: index 120 at rate 60 is 2 seconds, and a speed of 50 makes
    // that 1.
    const double time = static_cast<double>(m_settings.rainbowSpeed)
        * (static_cast<double>(frame.index) / static_cast<double>(frame.rate)) / 100;
    // RainbowBeamfan::rays gives nothing for a later time, so the cap holds the last picture
    // instead of turning it black.
    return std::min(time, RainbowBeamfan::largestTime);
}

void BeamfanRenderer::renderRainbow(platform::Rect in, const HVFrame& frame)
{
    if (!usableRate(frame.rate))
        return;
    // Asked again for each frame, so a change of the system setting shows in the next picture.
    const bool reducedMotion = m_respectsSystemReduceMotion && platform::AccessibilityDisplayOptions::reduceMotion();
    if (m_rainbowSurface)
        m_rainbowSurface->draw(in, rainbowTime(frame), frame.seed, m_settings.rainbowTuning(), reducedMotion);
    else
        RainbowBeamfan::draw(in, rainbowTime(frame), frame.seed, m_settings.rainbowTuning(), reducedMotion);
}

void BeamfanRenderer::renderClassic(platform::Rect in, const HVFrame& frame)
{
    // The GPU textures are not needed while the classic look is drawn.
    if (m_rainbowSurface && m_rainbowSurface->usingMetal())
        m_rainbowSurface->releaseTargets();
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    platform::GraphicsStateSaver saved(*context);
    const std::vector<Ray> samples = rays(in, frame);
    // A rectangle that is not finite gives no samples and is not filled either.
    if (std::isfinite(in.origin.x) && std::isfinite(in.origin.y) && std::isfinite(in.width()) && std::isfinite(in.height())) {
        // The whole picture is repainted each time; older trail samples come from rays(), not from
        // pixels left behind.
        context->setFillColor(platform::Color::black());
        context->fillRect(in);
    }
    const bool crisp = m_settings.classicStyle;
    context->setShouldAntialias(!crisp);
    const platform::Point centre { in.midX(), in.midY() };
    if (crisp) {
        // One-point lines without antialiasing: the drawing system's own
        // scan conversion is cheap for them.
        context->setLineWidth(1);
        // Strength is not used here, so a trail's old samples are as bright as its newest.
        for (const Ray& ray : samples) {
            context->setStrokeColor(platform::Color::fromHSB(ray.hue, 1, 1));
            context->strokePath(platform::Path::line(centre, ray.endpoint));
        }
        return;
    }
    // Antialiased beams and their glows through the raster layer, in the
    // same order, each glow under its beam. Every beam starts at the centre:
    // the frame changes the whole rectangle, counted once.
    HVRasterLayer::changeAtOnce(*context, in);
    // One point wide at a shorter side of 700 and about 1.54 at 1080, held between 0.6 and 2.5.
    const double w = std::clamp(std::min(in.width(), in.height()) / 700, 0.6, 2.5);
    std::vector<HVRasterLayer::Polyline> line(1);
    // The first point stays at the centre; only the last is replaced for each ray, so one polyline
    // serves all beams.
    line.front().points = { centre, centre };
    for (const Ray& ray : samples) {
        const platform::Color colour = platform::Color::fromHSB(ray.hue, 1, 1);
        line.front().points.back() = ray.endpoint;
        line.front().color = colour.withAlpha(ray.strength * 0.08);
        m_lines.strokePolylines(*context, line, 4 * w);
        // The floor of 0.15 keeps old samples visible: the oldest of a 39-sample trail has
        // strength 1/39 and still gets an alpha of about 0.17.
        line.front().color = colour.withAlpha(0.15 + 0.85 * ray.strength);
        m_lines.strokePolylines(*context, line, w);
    }
}

std::vector<BeamfanRenderer::Ray> BeamfanRenderer::rays(platform::Rect in, const HVFrame& frame) const
{
    // Two finite sides can add up to infinity, so the sum is checked as well.
    const double perimeter = 2 * (in.width() + in.height());
    if (!std::isfinite(in.origin.x) || !std::isfinite(in.origin.y) || !std::isfinite(in.width()) || !std::isfinite(in.height())
        || !(in.width() > 0) || !(in.height() > 0) || !usableRate(frame.rate) || !std::isfinite(perimeter))
        return {};

    const auto L = static_cast<std::uint64_t>(framesPerSecond());
    const auto rate = static_cast<std::uint64_t>(frame.rate);
    // This is L × index / rate rounded down, split so that the product with a large index cannot
    // overflow early. With L = 30, rate = 60 and index = 125 it gives 60 + 150 / 60 = 62.
    const std::uint64_t step = L * (frame.index / rate) + (L * (frame.index % rate)) / rate;
    const auto E = static_cast<std::uint64_t>(std::clamp(m_settings.resetFrames, BeamfanDefinition::eraseRange.lower, BeamfanDefinition::eraseRange.upper));
    // With E = 300, step 620 is phase 20 of cycle 2. The cycle number enters every hash below, so
    // all beams change when the phase returns to 0.
    const std::uint64_t phase = step % E;
    const std::uint64_t cycleBase = (step / E) * cycleStride;

    // A setting of 0 draws a new count from 1 to 20 for each cycle. This hash has no stream term;
    // the beams use streams 1 to 5.
    const std::uint64_t count = m_settings.beamCount == 0
        ? HVRandom::mix(frame.seed + cycleBase) % 20 + 1
        : static_cast<std::uint64_t>(std::clamp<std::int64_t>(m_settings.beamCount, 1, 20));
    const double speedScale = m_settings.classicStyle ? 1 : std::clamp(std::min(in.width(), in.height()) / 800, 0.01, 4.0);

    std::vector<Ray> samples;
    samples.reserve(count * longestTrail);
    for (std::uint64_t b = 0; b < count; ++b) {
        auto h = [&](std::uint64_t k) { return HVRandom::mix(frame.seed + cycleBase + k * streamStride + b * beamStride); };
        const double start = static_cast<double>(h(1) % 1000000) / 1000000 * perimeter;
        double speed = static_cast<double>(h(2) % 15 + 2) * speedScale;
        if (h(3) % 2 == 1)
            speed = -speed;
        // Between 2 and 39 samples, which longestTrail must cover. Early in a cycle the trail is
        // cut to phase + 1, so it grows from a single sample.
        const std::uint64_t trail = std::min<std::uint64_t>(h(4) % 38 + 2, phase + 1);
        const double hue = static_cast<double>(h(5) % 10000) / 10000;
        for (std::uint64_t i = trail; i >= 1; --i) {
            // phase + 2 − i is at least 1: a trail never reaches back before its cycle.
            double p = std::fmod(static_cast<double>(phase + 2 - i) * speed + start, perimeter);
            // fmod keeps the sign of its first argument, so a beam running backwards can give a
            // negative position, which edgePoint does not handle.
            if (p < 0)
                p += perimeter;
            // Oldest first with rising strength: a trail of 4 gives 0.25, 0.5, 0.75 and 1, and the
            // newest beam is painted last.
            samples.push_back({ static_cast<std::int64_t>(b), edgePoint(in, p), hue,
                static_cast<double>(trail - i + 1) / static_cast<double>(trail) });
        }
    }
    return samples;
}

} // namespace hv
