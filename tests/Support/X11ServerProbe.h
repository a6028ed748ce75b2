#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Another client of the X server, asking it what our windows are and sending
// them what the server sends a window: the tests see the windows as the
// server has them, not as our code believes, and reach them only through it.
// Kept apart from the tests so that Xlib's macros stay out of them.
class X11ServerProbe {
public:
    // Null without a display to connect to.
    static std::unique_ptr<X11ServerProbe> open();
    ~X11ServerProbe();

    struct WindowState {
        int x = 0;
        int y = 0;
        int borderWidth = 0;
        bool overrideRedirect = false;
        bool viewable = false;
    };

    // The root window's children now (after a round trip).
    std::vector<std::uint64_t> topLevelWindows();
    // Null when the window does not exist. Only ask about a window known to exist.
    std::optional<WindowState> state(std::uint64_t window);
    // Rectangles of the window's input and bounding shapes.
    int inputShapeRectangles(std::uint64_t window);
    int boundingShapeRectangles(std::uint64_t window);
    // Which of the window's first `width` × `height` pixels its bounding
    // shape holds, row after row from the top.
    std::vector<bool> boundingShape(std::uint64_t window, int width, int height);
    // What the window shows, 0xRRGGBB words row after row from the top;
    // empty when it cannot be read.
    std::vector<std::uint32_t> pixels(std::uint64_t window, int width, int height);
    // The top-level window of that title, once the server has it.
    std::optional<std::uint64_t> windowTitled(const std::string& title);

    // What a person does to a window, as the server reports it to the window
    // (key: `detail` a keysym; buttons: `detail` the button, 4 to 7 the
    // wheel), at `x`, `y` in the window, with modifier keys held and at the
    // server's `time` in milliseconds.
    struct Input {
        enum class Kind { keyPress, buttonPress, buttonRelease, motion };
        Kind kind = Kind::motion;
        unsigned long detail = 0;
        int x = 0;
        int y = 0;
        unsigned modifiers = 0;
        unsigned long time = 0;
    };
    static constexpr unsigned shiftHeld = 1 << 0;
    static constexpr unsigned controlHeld = 1 << 2;
    void send(std::uint64_t window, const Input& input);
    // The close button of a window manager's frame.
    void askToClose(std::uint64_t window);
    // What a window manager or a person does to the window from outside.
    void resize(std::uint64_t window, int width, int height);
    void focus(std::uint64_t window);
    void warpPointer(int x, int y);
    // The pointer's shape where it is now, as the server draws it (its size,
    // hot spot and a digest of its pixels); empty when the server does not say.
    std::string cursorShown();

private:
    explicit X11ServerProbe(void* display)
        : m_display(display)
    {
    }
    void* m_display;
};
