#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery about`: the about panel of a profile in its window over a
// desktop, where B clicks the icon and the burst flies across the desktop;
// without a display a PNG of the panel, or an animated PNG of one burst.
// Returns the exit status. [main thread]
int runAbout(const AboutOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
