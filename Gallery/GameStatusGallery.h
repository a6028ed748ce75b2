#pragma once

#include "Gallery/GalleryOptions.h"

#include <iosfwd>

namespace gallery {

// `brandinggallery game-status`: the game heading over a sample board, in a
// window where keys set a title or a status, clear it, and hide and show the
// window; without a display, pictures of a title and a status written into
// the output folder, with the finishes a hidden and shown window draws.
// Returns the exit status. [main thread]
int runGameStatus(const GameStatusOptions& options, std::ostream& out, std::ostream& err);

} // namespace gallery
