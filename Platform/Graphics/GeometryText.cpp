/*
 * Formats sizes as text with up to 17 significant digits, enough for a double to be read back
 * unchanged.
 */
#include "Platform/Graphics/GeometryText.h"

#include <cstdio>

namespace platform {

namespace {

std::string number(double value)
{
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, "%.17g", value);
    if (length <= 0)
        return "0";
    // snprintf returns the length before any truncation, hence the cap.
    return std::string(buffer, static_cast<std::size_t>(length) < sizeof buffer ? static_cast<std::size_t>(length) : sizeof buffer - 1);
}

} // namespace

std::string stringFromSize(Size size) { return "{" + number(size.width) + ", " + number(size.height) + "}"; }

} // namespace platform
