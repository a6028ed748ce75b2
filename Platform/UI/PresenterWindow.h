#pragma once

// Internal to the platform layer: the window on the user's display that a
// ScreenPresenter shows its frames in, and the surface of pixels the display
// is sent from. One kind talks to an X server itself (X11PresenterWindow);
// the other goes through SDL for every other display (SDLPresenterWindow).

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/ScreenWindowEvent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapContext;

// What the display said about the window, as the presenter handles it.
struct PresenterEvent {
    enum class Kind {
        quit,          // the program was asked to quit
        key,           // a key pressed: `text` is its name, as SDL names keys ("A", "Space", "Escape")
        text,          // `text` is what a key typed (UTF-8)
        mouseMoved,    // the pointer is at `x`, `y`
        mouseButton,   // the primary button at `x`, `y`, pressed when `down`, the `clicks`th press of a run
        wheel,         // the wheel turned `steps` (y away from the person, x to the right)
        window,        // `window` (closeRequested also ends the run)
        sizeChanged,   // the window has another size; the surface goes at its next request
        moved,         // the window's content area moved to `x`, `y` on the display
        screenChanged, // to `screen`
        exposed,       // the display lost what the window showed
    };
    Kind kind = Kind::exposed;
    std::string text;
    int x = 0; // in the window's pixels, row 0 the top (moved: the display's)
    int y = 0;
    bool down = false;
    int clicks = 1;
    Point steps;
    ScreenWindowEvent window = ScreenWindowEvent::shown;
    int screen = 0;

    static PresenterEvent of(Kind kind)
    {
        PresenterEvent event;
        event.kind = kind;
        return event;
    }
    static PresenterEvent ofText(Kind kind, std::string text)
    {
        PresenterEvent event = of(kind);
        event.text = std::move(text);
        return event;
    }
    static PresenterEvent ofWindow(ScreenWindowEvent state)
    {
        PresenterEvent event = of(Kind::window);
        event.window = state;
        return event;
    }
    static PresenterEvent at(Kind kind, int x, int y)
    {
        PresenterEvent event = of(kind);
        event.x = x;
        event.y = y;
        return event;
    }
    static PresenterEvent ofButton(int x, int y, bool down, int clicks)
    {
        PresenterEvent event = at(Kind::mouseButton, x, y);
        event.down = down;
        event.clicks = clicks;
        return event;
    }
    static PresenterEvent ofWheel(Point steps)
    {
        PresenterEvent event = of(Kind::wheel);
        event.steps = steps;
        return event;
    }
    static PresenterEvent ofScreen(int screen)
    {
        PresenterEvent event = of(Kind::screenChanged);
        event.screen = screen;
        return event;
    }
};

// [main thread]
class PresenterWindow {
public:
    virtual ~PresenterWindow() = default;

    // The surface at the window's size: the same one until the size changes,
    // then a new one at the next call, which frees the old one. None when it
    // cannot be had.
    struct Surface {
        std::uint8_t* pixels = nullptr;
        WindowSurfaceLayout layout;
    };
    virtual std::optional<Surface> surface() = 0;
    // Around writing into a surface that must be locked. False when it cannot be.
    virtual bool lockSurface() { return true; }
    virtual void unlockSurface() { }
    // Shows what the surface holds in `rects` (row 0 the top). False when
    // the surface was made invalid (the window was resized): nothing was sent.
    virtual bool send(const std::vector<PixelRect>& rects) = 0;
    // Puts `frame` into the whole surface, scaled to its size, its alpha
    // ignored, and shows it.
    virtual void sendScaled(const BitmapContext& frame) = 0;
    // What the surface holds at column x, row y; nothing outside it.
    virtual std::optional<PixelRGBA8> pixelAt(int x, int y) = 0;
    // The window's size in pixels, and where its content lies on the display.
    virtual Size size() const = 0;
    virtual Point position() const = 0;
    // The next event the display has for the window, without waiting.
    virtual std::optional<PresenterEvent> nextEvent() = 0;

    // The pointer's shape over the window. False when it could not be made.
    virtual bool setCursor(Cursor cursor) = 0;
    // Moves the content's top-left corner to `x`, `y` on the display, and
    // asks for another size (already limited as the presenter limits it).
    virtual void moveTo(int x, int y) = 0;
    virtual void resize(int width, int height) = 0;
    // Where the pointer is on the display now.
    virtual Point pointerOnDisplay() const = 0;
};

} // namespace platform
