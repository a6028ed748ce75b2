#pragma once

// Internal to the platform layer: a presenter's window straight on an X
// server. SDL would do the same through a library that brings some thirty
// others with it (its sound servers, Wayland, input methods), about 6 MB of a
// saver's memory; Xlib and its shared-memory extension are loaded already,
// for cairo.

#include "Platform/UI/PresenterWindow.h"

#include <deque>
#include <memory>
#include <string>

union _XEvent;

namespace platform {

// The window has its own connection to the server and keeps its frame in
// one surface the server reads from shared memory (a plain image sent over
// the connection where the server cannot share memory). [main thread]
class X11PresenterWindow final : public PresenterWindow {
public:
    // Null when $SDL_VIDEODRIVER asks for a driver of SDL's, when no X
    // server answers at $DISPLAY, when its screen keeps pixels other than as
    // 24-bit colour in 32-bit words (what our bitmaps hold), or when the
    // window cannot be made.
    static std::unique_ptr<X11PresenterWindow> make(const std::string& title, int width, int height);
    ~X11PresenterWindow() override;

    std::optional<Surface> surface() override;
    bool send(const std::vector<PixelRect>& rects) override;
    void sendScaled(const BitmapContext& frame) override;
    std::optional<PixelRGBA8> pixelAt(int x, int y) override;
    Size size() const override;
    Point position() const override;
    std::optional<PresenterEvent> nextEvent() override;
    bool setCursor(Cursor cursor) override;
    void moveTo(int x, int y) override;
    void resize(int width, int height) override;
    Point pointerOnDisplay() const override;

    // The name SDL gives the key of X keysym `keysym` ("A", "Space", "F5"),
    // empty for keys it has no name of ours for.
    static std::string keyName(unsigned long keysym);

private:
    struct Connection;
    struct Frame;
    explicit X11PresenterWindow(std::unique_ptr<Connection> connection);
    // Puts `rect` (within the frame) of the frame on the window.
    void put(const PixelRect& rect);
    // Queues what `event` means to the presenter: nothing, one event or more.
    void translate(const union _XEvent& event);
    void translateKey(union _XEvent event);
    void translateButton(const union _XEvent& event);
    void configured(int width, int height);
    void stateChanged();
    // The number of the monitor that holds the window's centre, 0 when the
    // server does not say.
    int screenNumber() const;

    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Frame> m_frame;
    std::deque<PresenterEvent> m_pending;
    // The window's size as the server last reported it, where its content
    // lay then, and on which monitor.
    int m_width = 0;
    int m_height = 0;
    Point m_position;
    int m_screen = 0;
    bool m_minimized = false;
    // The run of primary presses counted as one multiple click: when the
    // last began (the server's milliseconds), where, and how many so far.
    unsigned long m_lastPressTime = 0;
    int m_lastPressX = 0;
    int m_lastPressY = 0;
    int m_clicks = 0;
};

} // namespace platform
