#pragma once

#include "Platform/Graphics/Geometry.h"

#include <string>

namespace platform {

// The platform's text form of a size, as diagnostics show it: width and
// height in braces, separated by a comma and a space ("{200, 100}"); each
// number as %.17g prints it, so whole sizes print without a fraction.
std::string stringFromSize(Size size);

} // namespace platform
