#pragma once

namespace platform {

// Which way a row of views reads: leading is left in left-to-right scripts
// and right in right-to-left ones.
enum class LayoutDirection {
    leftToRight,
    rightToLeft,
};

} // namespace platform
