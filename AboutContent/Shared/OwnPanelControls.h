#pragma once

#include "AboutContent/Shared/HVControl.h"

#include <vector>

namespace hv {

// The Settings-tab lists of the effects with their own option panels, made
// from the effects' definition constants on every call. Their keys are setting
// ids and `Saver.strings` keys only, never defaults keys. [any thread]
std::vector<HVControl> beamfanAboutControls();
std::vector<HVControl> cellfallAboutControls();
std::vector<HVControl> tilesplitAboutControls();

} // namespace hv
