/*
 * Turns compositing operations into names and back by linear search of a single table, so a name
 * given out for a listed operation reads back as the same one.
 */
#include "Platform/Graphics/CompositingOperation.h"

#include <array>
#include <utility>

namespace platform {

namespace {

using Op = CompositingOperation;

// The count must grow with the list: too many rows fail to compile, but too few leave trailing
// pairs of sourceOver with an empty name.
constexpr std::array<std::pair<Op, std::string_view>, 27> names { {
    { Op::sourceOver, "sourceOver" },
    { Op::copy, "copy" },
    { Op::clear, "clear" },
    { Op::sourceIn, "sourceIn" },
    { Op::sourceOut, "sourceOut" },
    { Op::sourceAtop, "sourceAtop" },
    { Op::destinationOver, "destinationOver" },
    { Op::destinationIn, "destinationIn" },
    { Op::destinationOut, "destinationOut" },
    { Op::destinationAtop, "destinationAtop" },
    { Op::exclusiveOr, "xor" },
    { Op::plusLighter, "plusLighter" },
    { Op::multiply, "multiply" },
    { Op::screen, "screen" },
    { Op::overlay, "overlay" },
    { Op::darken, "darken" },
    { Op::lighten, "lighten" },
    { Op::colorDodge, "colorDodge" },
    { Op::colorBurn, "colorBurn" },
    { Op::softLight, "softLight" },
    { Op::hardLight, "hardLight" },
    { Op::difference, "difference" },
    { Op::exclusion, "exclusion" },
    { Op::hue, "hue" },
    { Op::saturation, "saturation" },
    { Op::color, "color" },
    { Op::luminosity, "luminosity" },
} };

} // namespace

std::string_view compositingOperationName(CompositingOperation op)
{
    for (const auto& [value, name] : names)
        if (value == op)
            return name;
    // Reached by a value without a row; this text does not read back as an operation.
    return "unknown";
}

std::optional<CompositingOperation> compositingOperationNamed(std::string_view name)
{
    // Handled outside the table, so "add" is accepted but plusLighter is still written as
    // "plusLighter".
    if (name == "add")
        return CompositingOperation::plusLighter;
    for (const auto& [value, text] : names)
        if (text == name)
            return value;
    return std::nullopt;
}

} // namespace platform
