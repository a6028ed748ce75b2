#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery wordmarks`: the rainbow, collection, aurora glass and
// linked wordmarks over the gallery backdrop, in a window where N draws the
// rainbow wordmark's next finish, or, without a display, one PNG of each and
// an animated PNG of the aurora glass written into the output folder.
// Returns the exit status. [main thread]
int runWordmarks(const WordmarksOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
