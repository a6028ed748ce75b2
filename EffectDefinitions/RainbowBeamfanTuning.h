#pragma once

#include <vector>

namespace hv {

// The tunables of Beamfan's rainbow look. Every consumer validates a tuning
// before use, so one from any source is made safe. A plain value.
struct RainbowBeamfanTuning {
    double channels = 7;
    double lifetime = 6.708874339788732;
    double fade = 0.6695161201584509;
    double travel = 0.6686784771126761;
    double travelSeconds = 67.0001650528169;
    double sweepSeconds = 17.588688380281685;
    double speedVariation = 1.5;
    double width = 5.678566516285212;
    double breadth = 3.655617297535212;
    double trail = 2.902024647887324;
    double glow = 0.9045857174295775;
    double colorSpread = 0.06654310629401408;
    double colorSeconds = 6.725819762323944;
    double saturation = 0.9657515404929577;
    double brightness = 0.95;
    bool spectrum = true;
    double spectrumEvery = 28.726411201584504;
    std::vector<double> hueOffsets { 0.0018034351145037736, 0.004555104961832049, 0, 0, 0.0008623568702290224, 0, 0 };

    static const RainbowBeamfanTuning& productionDefaults();

    // Fields that are not finite take their production values (hue offsets
    // take 0), the others are clamped into their ranges; channels become a
    // whole number in 1…14 and the hue offsets exactly seven entries.
    RainbowBeamfanTuning validated() const;

    friend bool operator==(const RainbowBeamfanTuning&, const RainbowBeamfanTuning&) = default;
};

} // namespace hv
