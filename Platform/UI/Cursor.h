#pragma once

namespace platform {

// The system's pointer shapes a view can ask for over a rectangle of itself
// (View::addCursorRect); the window shows the arrow elsewhere.
enum class Cursor { arrow, pointingHand, iBeam };

} // namespace platform
