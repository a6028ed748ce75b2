#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/ScreenWindowEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;
struct PresenterEvent;

// Shows rendered frames in a window on the user's display. Frames are a
// window's bitmap; each one goes into the window's own surface as its pixels
// stand (the window is opaque, so a premultiplied pixel shows its colour over
// black), scaled when the window has another size. When the same bitmap comes
// again, only what its drawing changed since is copied and sent. On an X
// server the window and its shared-memory surface are the platform's own;
// other displays (Wayland, or a video driver asked of SDL through
// $SDL_VIDEODRIVER) are reached through SDL.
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

    // A bitmap drawn straight into the window's surface: a frame drawn in it
    // is shown without a copy, present() only sends what its drawing changed.
    // Null when the surface has another size, keeps its pixels in another
    // layout than the bitmap's, or no surface-lost handler is set; the host
    // then draws into a bitmap of its own, which present() copies from.
    std::unique_ptr<BitmapContext> makeBitmapInSurface(int pixelWidth, int pixelHeight, double scale);
    // Called from pumpEvents() when the surface such a bitmap draws into is
    // about to go (the window was resized): the handler must drop the bitmap
    // before the next present(). Setting a handler, or none, says that no
    // bitmap handed out before is left. A bitmap in the surface must also go
    // before the presenter does.
    using SurfaceLostHandler = std::function<void()>;
    void setSurfaceLostHandler(SurfaceLostHandler handler);

    // Puts the frame into the window's surface and shows it.
    void present(const BitmapContext& frame);
    // The rectangles of the surface (row 0 the top) that the last present()
    // sent to the display; none when its frame changed nothing.
    const std::vector<PixelRect>& lastSentRects() const;
    // What the window's surface holds at column x, row y (row 0 the top);
    // nothing outside it. Alpha is what the surface keeps, 255 when it keeps none.
    std::optional<PixelRGBA8> shownPixelAt(int x, int y) const;
    // The window surface's size in pixels.
    Size surfaceSize() const;
    // Where the window's content area lies on the display, in pixels from
    // its top-left corner.
    Point positionOnDisplay() const;
    // Handles the window's pending events. Escape (unless it is a key like
    // any other, setEscapeCloses), closing the window and a quit request
    // make shouldClose() true.
    void pumpEvents();
    bool shouldClose() const { return m_shouldClose; }
    // False hands Escape to the key handler instead: an application whose
    // panels take Escape themselves.
    void setEscapeCloses(bool closes) { m_escapeCloses = closes; }
    // Makes shouldClose() true, as a close request from the desktop does.
    void requestClose() { m_shouldClose = true; }
    // Receives each mouse move over the window handled by pumpEvents(), as
    // fractions of the window's size (0...1, y up from the bottom edge).
    using MouseMovedHandler = std::function<void(Point fraction)>;
    void setMouseMovedHandler(MouseMovedHandler handler) { m_onMouseMoved = std::move(handler); }
    // Receives each press (down true) and release of the primary mouse
    // button over the window, at fractions of the window's size as above,
    // with the desktop's click count (2 for the second press of a double
    // click).
    using MouseButtonHandler = std::function<void(Point fraction, bool down, int clickCount)>;
    void setMouseButtonHandler(MouseButtonHandler handler) { m_onMouseButton = std::move(handler); }
    // Receives each scroll of the wheel over the window: where the pointer
    // was last seen (fractions as above) and the wheel's steps (y positive
    // away from the person, x positive to the right).
    using ScrollHandler = std::function<void(Point fraction, Point steps)>;
    void setScrollHandler(ScrollHandler handler) { m_onScroll = std::move(handler); }
    // Receives each key pressed (the key's name as SDL spells it), Escape aside.
    using KeyHandler = std::function<void(const std::string& key)>;
    void setKeyHandler(KeyHandler handler) { m_onKey = std::move(handler); }
    // Receives the text each key types (UTF-8), after its key press.
    using TextHandler = std::function<void(const std::string& text)>;
    void setTextHandler(TextHandler handler) { m_onText = std::move(handler); }
    // Receives where the window's top-left corner moved on the display.
    using MovedHandler = std::function<void(Point topLeft)>;
    void setMovedHandler(MovedHandler handler) { m_onMoved = std::move(handler); }

    // The desktop's pointer shape over the window.
    void setCursor(Cursor cursor);
    // Moves the window's top-left corner on the display (in pixels from the
    // display's top-left corner), and resizes the window (pixels, limited
    // as make() limits them).
    void moveTo(Point topLeft);
    void setSize(Size size);
    // Where the pointer is on the display, in pixels from its top-left
    // corner, now.
    Point pointerOnDisplay() const;

    // Receives what the desktop says about the window (focus, minimize,
    // close, visibility, live resize), in the order it arrives; a host hands
    // each to its Window's handleScreenEvent. On X11 the window asks the
    // server for visibility reports; where none come, a shown window stays
    // visible. A run of size changes is one live resize, which ends at the
    // first pumpEvents 0.3 s after the last change.
    using WindowEventHandler = std::function<void(ScreenWindowEvent event)>;
    void setWindowEventHandler(WindowEventHandler handler) { m_onWindowEvent = std::move(handler); }
    // Receives the number of the screen the window moved to.
    using ScreenChangedHandler = std::function<void(int screen)>;
    void setScreenChangedHandler(ScreenChangedHandler handler) { m_onScreenChanged = std::move(handler); }

    // Whether a display is there to show windows on.
    static bool displayAvailable();

private:
    struct Impl;
    explicit ScreenPresenter(std::unique_ptr<Impl> impl);
    bool presentInSurface(const BitmapContext& frame);
    DamageRegion changedSinceShown(const BitmapContext& frame);
    void sendRects(const std::vector<PixelRect>& rects);
    void sendChanged(const BitmapContext& frame, std::uint8_t* surface, int bytesPerRow, const std::vector<PixelRect>& rects);
    void deliver(const PresenterEvent& event);
    std::optional<Point> windowFraction(int x, int y) const;
    void deliverSizeChanged();

    std::unique_ptr<Impl> m_impl;
    bool m_shouldClose = false;
    bool m_escapeCloses = true;
    MouseMovedHandler m_onMouseMoved;
    MouseButtonHandler m_onMouseButton;
    ScrollHandler m_onScroll;
    KeyHandler m_onKey;
    TextHandler m_onText;
    MovedHandler m_onMoved;
    WindowEventHandler m_onWindowEvent;
    ScreenChangedHandler m_onScreenChanged;
    SurfaceLostHandler m_onSurfaceLost;
};

// How a window's surface keeps its pixels.
struct WindowSurfaceLayout {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    int bytesPerRow = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    bool mustLock = false;
};
// Whether a bitmap of pixelWidth × pixelHeight can draw straight into a
// surface of this layout: the same size, 32-bit words with red, green and
// blue where a bitmap keeps them, whole words per row, no locking.
HV_EXPORT bool bitmapFitsSurface(const WindowSurfaceLayout& layout, int pixelWidth, int pixelHeight);

} // namespace platform
