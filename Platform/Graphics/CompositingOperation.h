#pragma once

#include <optional>
#include <string_view>

namespace platform {

// How drawn colour combines with what is already there (Porter-Duff operators
// and separable/non-separable blend modes).
enum class CompositingOperation {
    sourceOver,
    copy,
    clear,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    exclusiveOr,
    plusLighter, // adds source and destination, saturating
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
};

// "add" is the same operation as plusLighter.
inline constexpr CompositingOperation compositingOperationAdd = CompositingOperation::plusLighter;

// A stable name for logs and recorded operations ("sourceOver", "copy", …).
std::string_view compositingOperationName(CompositingOperation op);
std::optional<CompositingOperation> compositingOperationNamed(std::string_view name);

} // namespace platform
