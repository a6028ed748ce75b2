#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery skins`: a sample window dressed in a skin finish with a row
// of skinned controls. In a window, keys choose the finish and toggle the
// accommodations; without a display it writes one PNG per finish into the
// output folder. Returns the exit status.
// [main thread]
int runSkins(const SkinOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
