#pragma once

namespace platform {

// The desktop's light or dark appearance.
enum class ColorScheme {
    light,
    dark,
};

} // namespace platform
