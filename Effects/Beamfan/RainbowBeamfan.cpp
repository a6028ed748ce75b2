/*
 * Computes the light rays of one moment and paints them. Hashed random numbers feed slow two-wave
 * drifts, and these steer each ray's timing, direction, reach, width and colour. A trail is made
 * by evaluating the same formulas at earlier times, so nothing has to be remembered between
 * frames. The finished list goes to the pixel raster first and is filled as paths if that declines
 * or there is no context. List order is painting order: channel by channel, with the newest sample
 * of each channel on top.
 */
#include "Beamfan/RainbowBeamfan.h"

#include "Beamfan/RainbowBeamfanPalette.h"
#include "Beamfan/RainbowBeamfanRaster.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv {

namespace {

constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
constexpr std::uint64_t streamStride = 0xD1B54A32D192ED03;
// The golden ratio, used as the nominal ratio between the periods of two summed waves, so that the
// sum does not look like one plain sine.
constexpr double phi = 1.61803398875;
constexpr double tau = RainbowBeamfan::tau;

bool finite(platform::Rect r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// The per-call randomness of one channel, as the model names it.
struct Channel {
    std::uint64_t seed;
    std::uint64_t c;
    double R(std::uint64_t s) const { return RainbowBeamfan::random(seed, c, s); }
    double D(std::uint64_t s, double period, double t) const { return RainbowBeamfan::drift(t, seed, c, s, period, false); }
    double I(std::uint64_t s, double period, double t) const { return RainbowBeamfan::drift(t, seed, c, s, period, true); }
};

// Distance along (dx, dy) from `origin` to the rectangle's edge.
double edgeDistance(platform::Rect in, platform::Point origin, double dx, double dy)
{
    // The origin must lie inside the rectangle. From the centre of a 100 by 50 rectangle along
    // (0.6, 0.8), the sides are 83.3 and 31.25 away, so the ray stops at 31.25. A direction almost
    // parallel to a side gets infinity for it, which the minimum then ignores.
    const double inf = std::numeric_limits<double>::infinity();
    const double tx = std::fabs(dx) < 1e-10 ? inf : ((dx > 0 ? in.maxX() : in.minX()) - origin.x) / dx;
    const double ty = std::fabs(dy) < 1e-10 ? inf : ((dy > 0 ? in.maxY() : in.minY()) - origin.y) / dy;
    return std::min(tx, ty);
}

double channelHue(const Channel& ch, double h, const RainbowBeamfanTuning& t)
{
    // Beyond seven channels the base hues repeat, but the wander still differs because its random
    // numbers depend on the full channel number.
    const std::size_t k = ch.c % 7;
    // The weights add up to 1, so the wander stays within −1…1 and the hue strays from its base by
    // at most colorSpread.
    const double wander = 0.65 * std::sin(tau / ((0.8 + 0.4 * ch.R(48)) * t.colorSeconds) * h + tau * ch.R(49))
        + 0.35 * std::sin(tau / (t.colorSeconds * phi * (0.8 + 0.4 * ch.R(50))) * h + tau * ch.R(51));
    return RainbowBeamfanPalette::wrap(RainbowBeamfanPalette::hues()[k] + t.hueOffsets[k] + t.colorSpread * wander);
}

void fillWedge(platform::GraphicsContext& context, const RainbowBeamfanRay& ray, double multiplier, double alpha)
{
    const std::vector<platform::Point> points = ray.wedge(multiplier);
    // A ray of zero length has no corners to index.
    if (points.empty())
        return;
    platform::Path path;
    path.moveTo(points[0]);
    path.lineTo(points[1]);
    path.lineTo(points[2]);
    path.closePath();
    context.setFillColor(platform::Color::fromHSB(RainbowBeamfanPalette::wrap(ray.hue), ray.saturation, ray.brightness, alpha));
    context.fillPath(path);
}

} // namespace

std::vector<platform::Point> RainbowBeamfanRay::wedge(double widthMultiplier) const
{
    const double vx = end.x - source.x;
    const double vy = end.y - source.y;
    const double length = std::hypot(vx, vy);
    // Written as a negation so that a length that is not a number is turned away too.
    if (!(length > 0))
        return {};
    // (ex, ey) is the unit normal times half the widened base. For a ray from (0, 0) to (30, 40)
    // with width 2 and multiplier 3 it is (−2.4, 1.8), which makes a base 6 wide.
    const double ex = -vy / length * widthMultiplier * width / 2;
    const double ey = vx / length * widthMultiplier * width / 2;
    return { source, { end.x + ex, end.y + ey }, { end.x - ex, end.y - ey } };
}

double RainbowBeamfan::random(std::uint64_t seed, std::uint64_t channel, std::uint64_t stream)
{
    // The added ones make channel 0 and stream 0 move the seed as well.
    const std::uint64_t h = HVRandom::mix(seed + (channel + 1) * golden + (stream + 1) * streamStride);
    // The top 53 bits fit a double exactly, so the result stays below 1; converting all 64 bits
    // could round up to it.
    return static_cast<double>(h >> 11) * 0x1.0p-53;
}

double RainbowBeamfan::smooth(double x)
{
    // The slope is zero at both ends, so fades begin and end without a jerk. For example, 0.25
    // gives 2.5 × 0.0625 = 0.15625.
    const double c = std::clamp(x, 0.0, 1.0);
    return (3 - 2 * c) * c * c;
}

double RainbowBeamfan::drift(double t, std::uint64_t seed, std::uint64_t channel, std::uint64_t stream, double period, bool integrated)
{
    const double omega1 = tau / ((0.8 + 0.4 * random(seed, channel, stream)) * period);
    const double phase1 = tau * random(seed, channel, stream + 1);
    const double omega2 = tau / ((0.8 + 0.4 * random(seed, channel, stream + 2)) * period * phi);
    const double phase2 = tau * random(seed, channel, stream + 3);
    auto wave = [&](double omega, double phase) {
        // The integrated form is 0 at t = 0. Adding k times it to a time makes that clock run at a
        // rate between 1 − k and 1 + k, so with k below 1 the clock changes pace but does not turn
        // back.
        return integrated ? (std::cos(phase) - std::cos(phase + omega * t)) / omega : std::sin(phase + omega * t);
    };
    return 0.65 * wave(omega1, phase1) + 0.35 * wave(omega2, phase2);
}

double RainbowBeamfan::trailDuration(double t, std::uint64_t seed, std::uint64_t channel, double midpoint)
{
    return (1 + 0.2 * drift(t, seed, channel, 40, 23, false)) * midpoint;
}

double RainbowBeamfan::widthFactor(double t, std::uint64_t seed, std::uint64_t channel, bool reducedMotion)
{
    const double e = reducedMotion ? 1 : 1 + 0.25 * drift(t, seed, channel, 52, 19, false);
    return (0.65 + 0.7 * random(seed, channel, 76)) * e;
}

double RainbowBeamfan::reachFraction(double t, std::uint64_t seed, std::uint64_t channel, double lifetime, bool reducedMotion)
{
    const double tr = reducedMotion ? 0 : t;
    // One swing out and back takes 1.1 to 1.7 lifetimes. With reduced motion the time and its
    // integral are both 0, leaving a fixed random phase.
    const double q = random(seed, channel, 81)
        + (tr + 0.15 * drift(tr, seed, channel, 82, 29, true)) / (lifetime * (1.1 + 0.6 * random(seed, channel, 80)));
    const double v = (std::sin(tau * q) + 1) / 2;
    // The reach stays between a third of the way to the edge and the full way.
    return 1.0 / 3 + (2.0 / 3) * smooth(v);
}

std::vector<RainbowBeamfanRay> RainbowBeamfan::rays(platform::Rect in, double time, std::uint64_t seed,
    const RainbowBeamfanTuning& tuning, bool reducedMotion)
{
    if (!std::isfinite(time) || time < 0 || time > largestTime || !finite(in) || !(in.width() > 0) || !(in.height() > 0)
        || in.width() > largestSide || in.height() > largestSide)
        return {};
    const RainbowBeamfanTuning T = tuning.validated();
    const auto n = static_cast<std::uint64_t>(T.channels);
    const std::uint64_t channelCount = n + (T.spectrum ? 1 : 0);
    // About 30 samples a second over the longest possible trail, plus one for the far end: a trail
    // of 0.5 gives 18 + 1 = 19. The limit of 61 bounds the work.
    const std::uint64_t samples = reducedMotion ? 1 : std::min<std::uint64_t>(static_cast<std::uint64_t>(std::ceil(T.trail * 1.2 * 30)) + 1, 61);
    const double scale = std::min(in.width(), in.height()) / 900;

    std::vector<RainbowBeamfanRay> rays;
    rays.reserve((n + 1) * samples);
    // The origin's terms belong to channel 0: every ray of a moment leaves the same point.
    const Channel shared { seed, 0 };
    for (std::uint64_t c = 0; c < channelCount; ++c) {
        const Channel ch { seed, c };
        const bool spectrum = T.spectrum && c == n;
        // An ordinary ray lives for L and then rests for 0.7 L. The spectrum ray lives for 38% of
        // its interval, at most 12 seconds: 7.6 out of every 20.
        const double L = spectrum ? std::min(0.38 * T.spectrumEvery, 12.0) : T.lifetime;
        const double C = spectrum ? T.spectrumEvery : 1.7 * L;
        // Channels start evenly spread over the cycle, with a random shift of up to a tenth of it,
        // so they do not all fade together.
        const double offset = spectrum ? 0 : (0.1 * ch.R(2) + static_cast<double>(c) / static_cast<double>(n)) * C;
        const double trail = trailDuration(time, seed, c, T.trail);
        for (std::uint64_t j = samples; j >= 1; --j) {
            // A single sample has no spacing; the test avoids a division by zero.
            const double ts = samples == 1 ? time : time - static_cast<double>(j - 1) * trail / static_cast<double>(samples - 1);
            if (ts < 0)
                continue;
            // The clock inside runs at 0.8 to 1.2 times real time, so it is not negative for ts ≥
            // 0, and neither is the remainder.
            const double u = std::fmod(ts + 0.2 * ch.I(24, 39, ts) + offset, C);
            const double fade = (1 + 0.15 * ch.D(28, 29, ts)) * T.fade;
            // Limiting the fade to 0.4 L leaves at least a fifth of the life at full strength
            // between the two ramps.
            const double a = std::min(0.4 * L, fade);
            // After L the second factor is clamped to 0, which makes the rest. With L = 10 and a =
            // 2, u = 1 and u = 9 both give 0.5, and u = 12 gives 0.
            const double envelope = smooth(u / a) * smooth((L - u) / a);
            if (envelope <= 0.001)
                continue;

            const double sweep = 0.15 * shared.I(64, 83, ts);
            const double w = tau * (ts + sweep);
            // The limit of 0.95 keeps the origin inside the rectangle, as edgeDistance needs.
            const double sway = reducedMotion ? 0 : std::min((1 + 0.08 * shared.D(68, 71, ts)) * T.travel, 0.95);
            const platform::Point origin {
                in.midX() + std::sin(w / T.travelSeconds + tau * shared.R(20)) * in.width() * sway / 2,
                in.midY() + std::sin(w / (1.37 * T.travelSeconds) + tau * shared.R(21)) * in.height() * sway / 2,
            };

            double turn = reducedMotion ? 0 : (ts + T.speedVariation * ch.I(32, 14, ts)) * tau / T.sweepSeconds;
            if (ch.R(4) < 0.5)
                turn = -turn;
            const double theta = tau * ch.R(6) + turn;
            const double dx = std::cos(theta);
            const double dy = std::sin(theta);
            const double d = edgeDistance(in, origin, dx, dy);
            // The eighth power makes flares rare and short: a drift of 0.5 adds only 0.004 of the
            // breadth, while 0.9 adds 0.43.
            const double flare = reducedMotion ? 1 : 1 + T.breadth * std::pow(std::max(ch.D(36, 17, ts), 0.0), 8);
            const double rho = reachFraction(ts, seed, c, T.lifetime, reducedMotion);

            const double h = ts + 0.15 * ch.I(44, 31, ts);
            const double hue = spectrum ? RainbowBeamfanPalette::spectrumHue(h / T.colorSeconds, T) : channelHue(ch, h, T);
            const double age = static_cast<double>(j - 1) / static_cast<double>(samples);
            // The newest sample carries the ray at 0.9; the trail starts below 0.16 and falls off
            // with the square of its age.
            const double weight = j == 1 ? 0.9 : 0.16 * (1 - age) * (1 - age);

            RainbowBeamfanRay ray;
            ray.channel = static_cast<std::int64_t>(c);
            ray.source = origin;
            ray.end = { origin.x + d * rho * dx, origin.y + d * rho * dy };
            ray.hue = hue;
            // The minimum of half a point is applied before the flare, so thin rays flare in
            // proportion too.
            ray.width = std::max(T.width * scale * widthFactor(ts, seed, c, reducedMotion), 0.5) * flare;
            ray.alpha = weight * envelope;
            ray.saturation = std::clamp(T.saturation + 0.025 * ch.D(56, 37, ts), 0.0, 1.0);
            ray.brightness = std::clamp(T.brightness + 0.035 * ch.D(60, 43, ts), 0.2, 1.0);
            ray.glow = std::clamp(T.glow * (1 + 0.08 * ch.D(72, 27, ts)), 0.0, 1.0);
            rays.push_back(ray);
        }
    }
    return rays;
}

void RainbowBeamfan::draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion)
{
    // This raster lives for one call; the overload below reuses the caller's pixels.
    RainbowBeamfanRaster raster;
    draw(in, time, seed, tuning, reducedMotion, raster);
}

void RainbowBeamfan::draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion,
    RainbowBeamfanRaster& raster)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (context && raster.draw(*context, in, rays(in, time, seed, tuning.validated(), reducedMotion)))
        return;
    drawPaths(in, time, seed, tuning, reducedMotion);
}

void RainbowBeamfan::drawPaths(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    platform::GraphicsStateSaver saved(*context);
    // A rectangle that is not finite gives no rays; there is nothing to clip or fill either.
    if (finite(in)) {
        // Wedge bases and glows can reach past the edge, so they are cut there.
        context->clipToRect(in);
        context->setFillColor(platform::Color::black());
        context->fillRect(in);
    }
    const RainbowBeamfanTuning validated = tuning.validated();
    context->setShouldAntialias(true);
    for (const RainbowBeamfanRay& ray : rays(in, time, seed, validated, reducedMotion)) {
        if (ray.glow > 0) {
            // Widest and faintest first, so that the core ends on top.
            // RainbowBeamfanMetal::writeVertices uses the same widths and factors; change both
            // together or the two ways of drawing will differ.
            fillWedge(*context, ray, 7, ray.glow * ray.alpha * 0.09);
            fillWedge(*context, ray, 3, ray.glow * ray.alpha * 0.17);
        }
        fillWedge(*context, ray, 1, ray.alpha);
    }
}

} // namespace hv
