#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/DamageRegion.h"

#include <optional>

namespace platform {

class Image;

// The smallest box of pixels outside which `next` equals `last` (row 0 on
// top): empty when the two are the same picture; none when they cannot be
// compared (another size), so all of it counts as changed. Most of an
// animated surface (water away from its ripples) stays the same from one
// frame to the next, and a window then draws again only the part that moved.
HV_EXPORT std::optional<PixelRect> changedPixels(const Image& last, const Image& next);

} // namespace platform
