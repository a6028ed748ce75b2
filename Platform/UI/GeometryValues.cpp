/*
 * Converts rectangles to and from four-number arrays, with the same item order in both directions.
 */
#include "Platform/UI/GeometryValues.h"

#include <cmath>

namespace platform {

Value valueFromRect(const Rect& rect)
{
    return Value(Value::Array { Value(rect.origin.x), Value(rect.origin.y), Value(rect.size.width), Value(rect.size.height) });
}

std::optional<Rect> rectFromValue(const Value& value)
{
    auto* items = value.array();
    if (!items || items->size() != 4)
        return std::nullopt;
    double numbers[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto number = (*items)[i].isNumber() ? (*items)[i].numberAsDouble() : std::nullopt;
        // One bad item rejects the whole rectangle, so NaN and infinity never get through; the
        // sign of a width or height is not checked here.
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        numbers[i] = *number;
    }
    return Rect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

} // namespace platform
