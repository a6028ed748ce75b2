#pragma once

#include "Platform/UI/LayoutDirection.h"

namespace platform {

// The platform's name for a view's reading direction (View's
// userInterfaceLayoutDirection): the direction of its environment.
using UserInterfaceLayoutDirection = LayoutDirection;

} // namespace platform
