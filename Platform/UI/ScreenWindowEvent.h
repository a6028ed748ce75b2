#pragma once

namespace platform {

// What the desktop says about a shown window, as the screen presenter reads
// it from the display server; a Window turns each into its states and
// notifications (Window::handleScreenEvent). A move to another screen goes
// to Window::setScreenNumber and setBackingScale instead.
enum class ScreenWindowEvent {
    shown,
    hidden,
    focusGained,
    focusLost,
    minimized,
    restored,
    closeRequested,
    // The server's visibility reports (X11 VisibilityNotify).
    unobscured,
    partiallyObscured,
    fullyObscured,
    resizeStarted,
    resizeEnded,
};

} // namespace platform
