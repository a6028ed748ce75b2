#pragma once

#include "EffectDefinitions/RainbowBeamfanTuning.h"

#include <array>
#include <string>

namespace hv {

// The seven base hues of the rainbow rays, taken once per process from the
// dark bottom colours of the seven colour glass finishes, and the hue
// arithmetic of the ray model.
struct RainbowBeamfanPalette {
    RainbowBeamfanPalette() = delete;

    static const std::array<std::string, 7>& names();
    // One hue in [0, 1) per name, computed on first use. [main thread first]
    static const std::array<double, 7>& hues();
    // The hue of an RRGGBB text (characters after the sixth ignored); 0 when
    // the first six characters are not all hexadecimal digits.
    static double hueOfHex(const std::string& text);

    // x − ⌊x⌋.
    static double wrap(double x);
    // The spectrum ray's hue at cycle position x: seven palette hues per
    // cycle, eased from one to the next the short way round. Expects a
    // validated tuning.
    static double spectrumHue(double x, const RainbowBeamfanTuning& tuning);
};

} // namespace hv
