#pragma once

#include "EffectDefinitions/RainbowBeamfanTuning.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

class RainbowBeamfanRaster;

// One ray of the rainbow look at one moment: a thin triangle from the common
// origin to a base of `width` points at its end.
struct RainbowBeamfanRay {
    std::int64_t channel = 0; // the spectrum ray's channel is the channel count
    platform::Point source;
    platform::Point end;
    double hue = 0; // only the fraction counts
    double width = 0;
    double alpha = 0;
    double saturation = 0;
    double brightness = 0;
    double glow = 0;

    // source, end + e, end − e with e across the ray, half the width times
    // the multiplier long; empty for a ray of zero length.
    std::vector<platform::Point> wedge(double widthMultiplier = 1) const;

    friend bool operator==(const RainbowBeamfanRay&, const RainbowBeamfanRay&) = default;
};

// The rainbow look of Beamfan as pure functions of the rectangle, an
// animation time in seconds, a seed and a tuning: coloured light rays leave a
// slowly swaying common origin, turn, reach toward the edges and back, flare
// and glow, each with a fading trail; a spectrum ray passes through all seven
// palette hues. Nothing is kept between calls.
struct RainbowBeamfan {
    RainbowBeamfan() = delete;

    static constexpr double tau = 6.283185307179586;
    static constexpr double largestTime = 1e9;
    static constexpr double largestSide = 100000;

    // [0, 1) from the seed, channel and stream.
    static double random(std::uint64_t seed, std::uint64_t channel, std::uint64_t stream);
    // Clamped smoothstep.
    static double smooth(double x);
    // A smooth pseudo-random wave of time t from streams s…s+3 of the channel;
    // its integral from 0 when `integrated`.
    static double drift(double t, std::uint64_t seed, std::uint64_t channel, std::uint64_t stream, double period, bool integrated);
    static double trailDuration(double t, std::uint64_t seed, std::uint64_t channel, double midpoint);
    static double widthFactor(double t, std::uint64_t seed, std::uint64_t channel, bool reducedMotion);
    static double reachFraction(double t, std::uint64_t seed, std::uint64_t channel, double lifetime, bool reducedMotion);

    // The rays of one moment, channels in order, oldest sample first; none for
    // a time outside 0…1e9 or a rectangle that is not finite or is empty or
    // wider or taller than 100,000 points.
    static std::vector<RainbowBeamfanRay> rays(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning,
        bool reducedMotion);
    // Clips to the rectangle, fills it black and draws the rays of the moment
    // into the current graphics context: painted into pixels where the
    // context takes them (RainbowBeamfanRaster), else wedge by wedge as paths.
    static void draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion);
    // The same, painting into the pixels `raster` keeps between frames.
    static void draw(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion,
        RainbowBeamfanRaster& raster);
    // The same, every wedge filled as a path.
    static void drawPaths(platform::Rect in, double time, std::uint64_t seed, const RainbowBeamfanTuning& tuning, bool reducedMotion);
};

} // namespace hv
