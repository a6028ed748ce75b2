#pragma once

#include "Platform/Graphics/Image.h"

#include <filesystem>

namespace hvtools {

// Encodes `image` as PNG and writes it to `path`. On failure it says why on
// standard error, prefixed with `program`, and returns false.
bool writePNGFile(const platform::Image& image, const std::filesystem::path& path, const char* program);

} // namespace hvtools
