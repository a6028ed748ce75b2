/*
 * Supplies the production tuning of the rainbow look and repairs any other tuning against it. The
 * repair works on a copy, field by field, and leaves the source as it was.
 */
#include "EffectDefinitions/RainbowBeamfanTuning.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Finiteness is tested first because std::clamp would hand a NaN back unchanged.
double safe(double value, double production, double lower, double upper)
{
    return std::isfinite(value) ? std::clamp(value, lower, upper) : production;
}

} // namespace

const RainbowBeamfanTuning& RainbowBeamfanTuning::productionDefaults()
{
    static const RainbowBeamfanTuning production;
    return production;
}

RainbowBeamfanTuning RainbowBeamfanTuning::validated() const
{
    const RainbowBeamfanTuning& p = productionDefaults();
    // Starting from a copy carries the spectrum flag over, which needs no repair.
    RainbowBeamfanTuning t = *this;
    // Clamping comes before rounding: 14.6 becomes 14 and 0.2 becomes 1.
    t.channels = std::round(safe(channels, p.channels, 1, 14));
    t.lifetime = safe(lifetime, p.lifetime, 2, 20);
    t.fade = safe(fade, p.fade, 0.1, 2);
    t.travel = safe(travel, p.travel, 0, 0.9);
    t.travelSeconds = safe(travelSeconds, p.travelSeconds, 10, 120);
    t.sweepSeconds = safe(sweepSeconds, p.sweepSeconds, 4, 60);
    t.speedVariation = safe(speedVariation, p.speedVariation, 0, 1.5);
    t.width = safe(width, p.width, 0.5, 9);
    t.breadth = safe(breadth, p.breadth, 0, 5);
    t.trail = safe(trail, p.trail, 0, 3);
    t.glow = safe(glow, p.glow, 0, 1);
    t.colorSpread = safe(colorSpread, p.colorSpread, 0, 0.09);
    t.colorSeconds = safe(colorSeconds, p.colorSeconds, 3, 37);
    t.saturation = safe(saturation, p.saturation, 0, 1);
    t.brightness = safe(brightness, p.brightness, 0.2, 1);
    t.spectrumEvery = safe(spectrumEvery, p.spectrumEvery, 15, 60);
    // Seven zeros first, so a shorter list is padded and a longer one cut.
    t.hueOffsets.assign(7, 0);
    for (std::size_t i = 0; i < 7 && i < hueOffsets.size(); ++i)
        t.hueOffsets[i] = safe(hueOffsets[i], 0, -0.12, 0.12);
    return t;
}

} // namespace hv
