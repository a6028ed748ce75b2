#pragma once

#include "AboutContent/Shared/HVControl.h"

#include <vector>

namespace hv {

// The settings of the Wavetrace effect, in the order of its options form.
// Built once, on first use, and never changed. Compiled into the effect image
// and into the core framework (for the about sheet); each image keeps its
// copy to itself.
const std::vector<HVControl>& wavetraceControls();

} // namespace hv
