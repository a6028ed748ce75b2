#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class BitmapContext;

// Shows rendered frames in a window on the user's display. Frames are RGBA8
// bitmaps (a window's rendering); each one is uploaded whole and scaled to the
// screen window's size.
// [main thread]
class HV_EXPORT ScreenPresenter {
public:
    // Null when there is no display ($DISPLAY and $WAYLAND_DISPLAY unset or
    // empty), when the video system cannot start or the window cannot be made.
    // The size is in pixels, limited to 1...16384 per side.
    static std::unique_ptr<ScreenPresenter> make(const std::string& title, Size size);
    ~ScreenPresenter();

    ScreenPresenter(const ScreenPresenter&) = delete;
    ScreenPresenter& operator=(const ScreenPresenter&) = delete;

    // Uploads the frame and shows it.
    void present(const BitmapContext& frame);
    // Handles the window's pending events. Escape, closing the window and a
    // quit request make shouldClose() true.
    void pumpEvents();
    bool shouldClose() const { return m_shouldClose; }
    // Receives each mouse move over the window handled by pumpEvents(), as
    // fractions of the window's size (0...1, y up from the bottom edge).
    using MouseMovedHandler = std::function<void(Point fraction)>;
    void setMouseMovedHandler(MouseMovedHandler handler) { m_onMouseMoved = std::move(handler); }
    // Receives each key pressed (the key's name as SDL spells it), Escape aside.
    using KeyHandler = std::function<void(const std::string& key)>;
    void setKeyHandler(KeyHandler handler) { m_onKey = std::move(handler); }

    // Whether a display is there to show windows on.
    static bool displayAvailable();

private:
    struct Impl;
    explicit ScreenPresenter(std::unique_ptr<Impl> impl);
    void deliverMouseMoved(unsigned windowID, int x, int y);

    std::unique_ptr<Impl> m_impl;
    bool m_shouldClose = false;
    MouseMovedHandler m_onMouseMoved;
    KeyHandler m_onKey;
};

} // namespace platform
