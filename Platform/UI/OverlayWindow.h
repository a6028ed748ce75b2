#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class BitmapContext;

// A small window of its own straight on the X display, above the others:
// borderless and override-redirect (no frame, no focus, no place in window
// lists), with an empty input shape so that every click goes through to what
// lies below. It shows a premultiplied bitmap of its size: where a compositor
// runs, on a 32-bit visual with its alpha; elsewhere its bounding shape is
// cut to the bitmap's opaque half, set again with each bitmap. A picture
// shown again and again (a turning icon's few angles) is kept on the server
// with its shape instead. Calls queue their requests; flush() sends them,
// one write for a whole step of many windows, and gives a window uncovered
// since its pixels again. The windows of a process share one connection,
// opened with the first and closed with the last. [main thread]
class HV_EXPORT OverlayWindow {
public:
    // Null when overlays are turned off, there is no X display ($DISPLAY
    // unset or empty, or no server answers) or the window cannot be made.
    // `frame` is in the display's pixels from the origin, rows down; its sides are
    // limited to 1...4096. The window starts unmapped.
    static std::unique_ptr<OverlayWindow> make(PixelRect frame);
    ~OverlayWindow();

    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    // Whether overlays may go on the display at all: on by default; a host
    // that runs headless (captures, tests) turns them off for the process.
    static bool displayEnabled();
    static void setDisplayEnabled(bool enabled);
    // Where frames are measured from on the display: its top-left corner
    // unless a host shows a screen of its own inside a window there. It
    // applies to windows made and moved after the change.
    static void setOrigin(int x, int y);
    // Sends every queued request of the shared connection, when one is open.
    static void flush();
    // Also waits until the server has carried them out (tests, benchmarks).
    static void sync();

    void show();
    void hide();
    bool isShown() const { return m_shown; }
    // Places the window's top-left corner at (x, y) from the origin.
    void move(int x, int y);
    // Puts the bitmap's pixels into the window (a bitmap of another size is
    // ignored) and, without a compositor, cuts the window's shape to them.
    // The same pixels again send nothing: the server's work on a new shape
    // is the dearest part of a step.
    void setContents(const BitmapContext& bitmap);
    // Shows `picture` (premultiplied, of the window's size; another size is
    // ignored). Its pixels and, without a compositor, its shape go to the
    // server once and stay there, shared by the connection's windows, up to
    // `keptPictureBytes`: showing a kept picture again becomes the window's
    // background and shape at the cost of a few bytes of requests, and the
    // server repaints an uncovered window by itself. The same picture
    // again sends nothing.
    void setContents(const Image& picture);
    static constexpr std::size_t keptPictureBytes = 16u << 20;

    // The server's id of the window (tests ask the server about it).
    std::uint64_t windowID() const;
    // Whether the display blends the window's alpha (a compositor runs).
    bool isComposited() const;

private:
    struct Connection;
    OverlayWindow(std::shared_ptr<Connection> connection, unsigned long window, PixelRect frame);
    // Keeps the bitmap's pixels as the shown ones; false when they were already.
    bool keepShown(const BitmapContext& bitmap);
    // Sends the kept pixels of a part of the window (pixels from its top-left corner).
    void putShown(PixelRect part);
    void cutShape(const BitmapContext& bitmap);
    // Back to pixels of our own after a kept picture: no background of the server's.
    void forgetPicture();

    std::shared_ptr<Connection> m_connection;
    unsigned long m_window = 0;
    PixelRect m_frame;
    bool m_shown = false;
    std::vector<std::uint32_t> m_shownPixels; // what the window holds, row after row
    std::optional<Image> m_picture; // the kept picture shown, held so that its identity stays unique
};

} // namespace platform
