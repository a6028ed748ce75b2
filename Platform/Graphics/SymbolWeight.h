#pragma once

namespace platform {

// The stroke weight of a symbol image, lightest to heaviest.
enum class SymbolWeight {
    ultraLight,
    thin,
    light,
    regular,
    medium,
    semibold,
    bold,
    heavy,
    black,
};

} // namespace platform
