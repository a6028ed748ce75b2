#pragma once

#include "AboutContent/Shared/HVControl.h"

#include <string>
#include <vector>

namespace hv {

// The settings of the Wedgetrail effect, in the order of its options form.
// Built once, on first use, and never changed. Compiled into the effect image
// and into the core framework (for the about sheet); each image keeps its
// copy to itself.
const std::vector<HVControl>& wedgetrailControls();

// The screen-saver defaults domain every Wedgetrail saver keeps its settings
// in: the collection prefix followed by ".savers.Wedge Trail". It is fixed,
// not the saver's bundle identifier, so settings chosen once hold for every
// saver built on this effect.
const std::string& wedgetrailPreferenceDomain();

} // namespace hv
