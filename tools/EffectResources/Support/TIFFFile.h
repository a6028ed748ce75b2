#pragma once

#include "Platform/Graphics/Image.h"

#include <filesystem>

namespace hvtools {

// Writes `image` as an 8-bit RGBA TIFF with associated (premultiplied) alpha,
// deflate-compressed, whose resolution makes its point size the image's own:
// a 2x image gets 144 dpi. Creates the folder when needed. On failure it says
// why on standard error, prefixed with `program`, and returns false.
bool writeTIFFFile(const platform::Image& image, const std::filesystem::path& path, const char* program);

} // namespace hvtools
