#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery velvet`: every velvet material and backdrop swaying in a
// window or, without a display, one PNG per material written into a folder.
// Returns the exit status. [main thread]
int runVelvet(const VelvetOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
