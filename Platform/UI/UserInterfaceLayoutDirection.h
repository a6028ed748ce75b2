#pragma once

namespace platform {

// The reading direction a view lays its content out for (View's
// userInterfaceLayoutDirection).
enum class UserInterfaceLayoutDirection {
    leftToRight,
    rightToLeft,
};

} // namespace platform
