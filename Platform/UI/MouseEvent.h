#pragma once

#include "Platform/Graphics/Geometry.h"

namespace platform {

class Window;

// A mouse move over a window: where (in the window's content coordinates,
// y up) and when (seconds on the main run loop's clock).
struct MouseEvent {
    Point locationInWindow;
    double timestamp = 0;
    Window* window = nullptr; // non-owning: the window the event belongs to
};

} // namespace platform
