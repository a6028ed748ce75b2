#pragma once

#include "Platform/Graphics/PixelWordOver.h"

namespace hv {

// The core draws straight into pixels with the drawing layer's own
// source-over words, so that both round alike.
using platform::laidPixelWord;
using platform::layLaidPixelWord;
using platform::layPixelWordOver;
using platform::scaledPixelWord;

} // namespace hv
