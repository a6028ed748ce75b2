#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>

namespace platform {

// Rectangles as they travel in selector arguments and replies: an array of
// four numbers, x, y, width and height.
HV_EXPORT Value valueFromRect(const Rect& rect);
// Empty unless the value is an array of exactly four finite numbers.
HV_EXPORT std::optional<Rect> rectFromValue(const Value& value);

} // namespace platform
