#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Another client of the X server, asking it what the burst's windows are:
// the tests see them as the server has them, not as our code believes.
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

private:
    explicit X11ServerProbe(void* display)
        : m_display(display)
    {
    }
    void* m_display;
};
