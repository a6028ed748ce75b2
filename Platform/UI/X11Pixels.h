#pragma once

// Internal to the platform layer: what the windows the platform puts on an
// X server itself (overlays, presenters) share about the server's pixels.

#include <X11/Xlib.h>

#include <cstdint>

namespace platform {

// Whether the server keeps pixels of `depth` in 32-bit words, the layout of
// our bitmaps' rows.
bool takesWordPixels(Display* display, int depth);

// `image` over rows of `width` premultiplied native-endian 0xAARRGGBB words,
// `bytesPerRow` apart, as the server's 24- and 32-bit TrueColor pixels are.
bool describeWords(XImage& image, std::uint32_t* words, int width, int height, int depth, int bytesPerRow);

} // namespace platform
