#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery water`: the water surface over the gallery backdrop, in a
// window that follows the mouse or, without a display, as an animated PNG of
// a scripted pointer and the scheduled drops. Returns the exit status.
// [main thread]
int runWater(const WaterOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
