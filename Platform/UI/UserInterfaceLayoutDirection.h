#pragma once

#include "Platform/Foundation/Export.h"

namespace platform {

class View;

// The reading direction a view lays its content out for.
enum class UserInterfaceLayoutDirection {
    leftToRight,
    rightToLeft,
};

// A view's layout direction: left to right until one is set. Kept beside the
// view, not in it, and forgotten when the view goes. [main thread]
HV_EXPORT UserInterfaceLayoutDirection userInterfaceLayoutDirection(const View& view);
HV_EXPORT void setUserInterfaceLayoutDirection(View& view, UserInterfaceLayoutDirection direction);
// Called by the view's destructor.
void forgetUserInterfaceLayoutDirection(const View* view);

} // namespace platform
