#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class BitmapContext;

// Shows rendered frames in a window on the user's display. Frames are a
// window's bitmap; each one goes into the window's own surface as its pixels
// stand (the window is opaque, so a premultiplied pixel shows its colour over
// black), scaled when the window has another size.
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

    // Puts the frame into the window's surface and shows it.
    void present(const BitmapContext& frame);
    // What the window's surface holds at column x, row y (row 0 the top);
    // nothing outside it. Alpha is what the surface keeps, 255 when it keeps none.
    std::optional<PixelRGBA8> shownPixelAt(int x, int y) const;
    // The window surface's size in pixels.
    Size surfaceSize() const;
    // Handles the window's pending events. Escape, closing the window and a
    // quit request make shouldClose() true.
    void pumpEvents();
    bool shouldClose() const { return m_shouldClose; }

    // Whether a display is there to show windows on.
    static bool displayAvailable();

private:
    struct Impl;
    explicit ScreenPresenter(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
    bool m_shouldClose = false;
};

} // namespace platform
