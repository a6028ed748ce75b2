#pragma once

#include "Platform/Graphics/Geometry.h"

#include <optional>

namespace platform {

class Window;

// What the pointer did over a window.
enum class MouseEventType {
    mouseMoved,       // moved with no button held
    leftMouseDown,    // the primary button went down
    leftMouseDragged, // moved while it is held
    leftMouseUp,      // it came up again
    scrollWheel,      // the wheel or the trackpad scrolled
};

// One pointer event of a window: where (in the window's content coordinates,
// y up), when (seconds on the main run loop's clock) and what happened. The
// window system counts the clicks: a press soon after another at the same
// place is the second of a double click (2), and its release carries the
// same count.
struct MouseEvent {
    Point locationInWindow;
    double timestamp = 0;
    Window* window = nullptr; // non-owning: the window the event belongs to
    MouseEventType type = MouseEventType::mouseMoved;
    int clickCount = 0;
    // Where the pointer is on the display, in the windows' coordinates (y
    // up), when the window system says: a window that moves under the
    // pointer (a drag of the window) is followed by it. Without it the
    // window's origin plus the location in the window stands for it.
    std::optional<Point> locationOnScreen {};
    // How far a scroll moves the content, in points: a positive y brings
    // more of what lies above into view, a positive x more of what lies to
    // the left.
    Point scrollingDelta {};
};

} // namespace platform
