#include "Platform/UI/OverlayWindow.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/X11Pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

bool& overlaysEnabled()
{
    static bool enabled = true;
    return enabled;
}

struct DisplayOrigin {
    int x = 0;
    int y = 0;
};

DisplayOrigin& displayOrigin()
{
    static DisplayOrigin origin;
    return origin;
}

// X's coordinates are 16 bits wide.
int displayCoordinate(long value)
{
    return static_cast<int>(std::clamp(value, -32768L, 32767L));
}

int clampedSide(int side)
{
    return std::clamp(side, 1, 4096);
}

// A pixel at least half opaque lies inside the window's shape.
bool insideShape(std::uint32_t word)
{
    return (word >> 24) >= 128;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool compositorRuns(Display* display, int screen)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return selection != None && XGetSelectionOwner(display, selection) != None;
}

} // namespace

struct OverlayWindow::Connection {
    Display* display = nullptr;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    bool composited = false;
    GC gc = nullptr;
    std::vector<XRectangle> scratch; // the shape being cut, kept between cuts
    std::map<::Window, OverlayWindow*> windows; // for the server's exposure reports

    // A picture on the server: its pixels, and its shape as a 1-bit mask
    // (none when composited). A window shown it holds the pixels as its
    // background, so freeing them here never takes them from a window; the
    // connection's end frees what is left.
    struct KeptPicture {
        Image source; // keeps the pixels, and so the key, alive
        Pixmap pixels = None;
        Pixmap mask = None;
        std::size_t bytes = 0;
        std::uint64_t lastShown = 0;
    };
    std::unordered_map<const void*, KeptPicture> pictures; // by the pixels' address
    std::size_t pictureBytes = 0;
    std::uint64_t showings = 0;

    // The picture kept on the server, sent there when it is not yet; the
    // longest unshown ones make room. Null when it cannot be kept.
    const KeptPicture* keep(const Image& picture)
    {
        ++showings;
        if (const auto found = pictures.find(picture.storedBytes()); found != pictures.end()) {
            found->second.lastShown = showings;
            return &found->second;
        }
        const int width = picture.pixelWidth();
        const int height = picture.pixelHeight();
        const std::size_t maskRowBytes = (static_cast<std::size_t>(width) + 7) / 8;
        const std::size_t bytes = (static_cast<std::size_t>(width) * 4 + maskRowBytes) * static_cast<std::size_t>(height);
        if (!gc || bytes > OverlayWindow::keptPictureBytes)
            return nullptr;
        while (pictureBytes + bytes > OverlayWindow::keptPictureBytes)
            forgetLongestUnshown();
        // The server takes 0xAARRGGBB words: an image kept in them is sent as
        // it is, one of RGBA bytes reordered.
        std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        if (picture.pixelOrder() == Image::PixelOrder::native) {
            std::memcpy(words.data(), picture.storedBytes(), words.size() * 4);
        } else {
            const std::uint8_t* rgba = picture.storedBytes();
            for (std::size_t index = 0; index < words.size(); ++index, rgba += 4)
                words[index] = std::uint32_t(rgba[3]) << 24 | std::uint32_t(rgba[0]) << 16 | std::uint32_t(rgba[1]) << 8 | rgba[2];
        }
        XImage image;
        if (!describeWords(image, words.data(), width, height, depth, width * 4))
            return nullptr;
        KeptPicture kept { picture, XCreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height), static_cast<unsigned>(depth)),
            None, bytes, showings };
        XPutImage(display, kept.pixels, gc, &image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!composited) {
            // X bitmap rows: whole bytes, the leftmost pixel in the lowest bit.
            std::vector<char> bits(maskRowBytes * static_cast<std::size_t>(height), 0);
            for (int y = 0; y < height; ++y) {
                const std::uint32_t* row = words.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                char* maskRow = bits.data() + static_cast<std::size_t>(y) * maskRowBytes;
                for (int x = 0; x < width; ++x) {
                    if (insideShape(row[x]))
                        maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | (1 << (x % 8)));
                }
            }
            kept.mask = XCreateBitmapFromData(display, root, bits.data(), static_cast<unsigned>(width), static_cast<unsigned>(height));
        }
        pictureBytes += bytes;
        return &pictures.emplace(picture.storedBytes(), std::move(kept)).first->second;
    }

    void forgetLongestUnshown()
    {
        const auto oldest = std::min_element(
            pictures.begin(), pictures.end(), [](const auto& a, const auto& b) { return a.second.lastShown < b.second.lastShown; });
        if (oldest == pictures.end())
            return;
        XFreePixmap(display, oldest->second.pixels);
        if (oldest->second.mask)
            XFreePixmap(display, oldest->second.mask);
        pictureBytes -= oldest->second.bytes;
        pictures.erase(oldest);
    }

    // Handles what the server reported without waiting for more: a window
    // uncovered by another's move gets its pixels again (the server keeps
    // none for it). Then sends what is queued.
    void handleEvents()
    {
        while (XEventsQueued(display, QueuedAfterFlush) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != Expose)
                continue;
            const auto& exposed = event.xexpose;
            if (const auto found = windows.find(exposed.window); found != windows.end())
                found->second->putShown({ exposed.x, exposed.y, exposed.x + exposed.width, exposed.y + exposed.height });
        }
        XFlush(display);
    }

    ~Connection()
    {
        if (gc)
            XFreeGC(display, gc);
        if (colormap)
            XFreeColormap(display, colormap);
        if (display)
            XCloseDisplay(display);
    }

    // The process's connection while some window holds it.
    static std::weak_ptr<Connection>& kept()
    {
        static std::weak_ptr<Connection> connection;
        return connection;
    }

    // The process's connection, opened when no window holds one.
    static std::shared_ptr<Connection> shared()
    {
        if (auto connection = kept().lock())
            return connection;
        auto connection = open();
        kept() = connection;
        return connection;
    }

    static std::shared_ptr<Connection> open()
    {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return nullptr;
        auto connection = std::make_shared<Connection>();
        connection->display = XOpenDisplay(name);
        if (!connection->display)
            return nullptr;
        Display* display = connection->display;
        // The empty input shape needs version 1.1 of the shape extension.
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (!XShapeQueryExtension(display, &eventBase, &errorBase) || !XShapeQueryVersion(display, &major, &minor) || (major == 1 && minor < 1) || major < 1)
            return nullptr;
        const int screen = DefaultScreen(display);
        connection->root = RootWindow(display, screen);
        XVisualInfo argb {};
        if (compositorRuns(display, screen) && XMatchVisualInfo(display, screen, 32, TrueColor, &argb) && takesWordPixels(display, 32)) {
            connection->visual = argb.visual;
            connection->depth = 32;
            connection->colormap = XCreateColormap(display, connection->root, argb.visual, AllocNone);
            connection->composited = true;
        } else {
            connection->visual = DefaultVisual(display, screen);
            connection->depth = DefaultDepth(display, screen);
            if (!takesWordPixels(display, connection->depth) || connection->visual->c_class != TrueColor)
                return nullptr;
        }
        return connection;
    }
};

bool OverlayWindow::displayEnabled()
{
    return overlaysEnabled();
}

void OverlayWindow::setDisplayEnabled(bool enabled)
{
    overlaysEnabled() = enabled;
}

void OverlayWindow::setOrigin(int x, int y)
{
    displayOrigin() = { x, y };
}

void OverlayWindow::flush()
{
    // Only an open connection is flushed; none is opened for it.
    if (const auto connection = Connection::kept().lock())
        connection->handleEvents();
}

void OverlayWindow::sync()
{
    if (const auto connection = Connection::kept().lock()) {
        XSync(connection->display, False);
        connection->handleEvents();
    }
}

std::unique_ptr<OverlayWindow> OverlayWindow::make(PixelRect frame)
{
    if (!overlaysEnabled())
        return nullptr;
    auto connection = Connection::shared();
    if (!connection)
        return nullptr;
    Display* display = connection->display;
    frame.right = frame.left + clampedSide(frame.right - frame.left);
    frame.bottom = frame.top + clampedSide(frame.bottom - frame.top);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    unsigned long mask = CWOverrideRedirect | CWBackPixmap | CWBorderPixel;
    if (connection->colormap) {
        attributes.colormap = connection->colormap;
        mask |= CWColormap;
    }
    const auto& origin = displayOrigin();
    const ::Window window = XCreateWindow(display, connection->root, displayCoordinate(long(origin.x) + frame.left),
        displayCoordinate(long(origin.y) + frame.top), static_cast<unsigned>(frame.right - frame.left), static_cast<unsigned>(frame.bottom - frame.top), 0,
        connection->depth, InputOutput, connection->visual, mask, &attributes);
    if (!window)
        return nullptr;
    // Clicks go through: the window takes input nowhere. Until its first
    // bitmap, an uncomposited window shows nothing either.
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    if (!connection->composited)
        XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSelectInput(display, window, ExposureMask);
    if (!connection->gc)
        connection->gc = XCreateGC(display, window, 0, nullptr);
    std::unique_ptr<OverlayWindow> overlay(new OverlayWindow(connection, window, frame));
    connection->windows[window] = overlay.get();
    return overlay;
}

OverlayWindow::OverlayWindow(std::shared_ptr<Connection> connection, unsigned long window, PixelRect frame)
    : m_connection(std::move(connection))
    , m_window(window)
    , m_frame(frame)
{
}

OverlayWindow::~OverlayWindow()
{
    m_connection->windows.erase(m_window);
    XDestroyWindow(m_connection->display, m_window);
    // The last window's connection closes with it, which sends what is queued;
    // otherwise the destruction goes out with the next flush.
    if (m_connection.use_count() > 1)
        XFlush(m_connection->display);
}

void OverlayWindow::show()
{
    if (!m_shown)
        XMapRaised(m_connection->display, m_window);
    m_shown = true;
}

void OverlayWindow::hide()
{
    if (m_shown)
        XUnmapWindow(m_connection->display, m_window);
    m_shown = false;
}

void OverlayWindow::move(int x, int y)
{
    if (x == m_frame.left && y == m_frame.top)
        return;
    const int width = m_frame.right - m_frame.left;
    const int height = m_frame.bottom - m_frame.top;
    m_frame = { x, y, x + width, y + height };
    const auto& origin = displayOrigin();
    XMoveWindow(m_connection->display, m_window, displayCoordinate(long(origin.x) + x), displayCoordinate(long(origin.y) + y));
}

void OverlayWindow::setContents(const BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    if (!pixels.rows || pixels.width != m_frame.right - m_frame.left || pixels.height != m_frame.bottom - m_frame.top)
        return;
    forgetPicture();
    if (!keepShown(bitmap))
        return;
    // Shape first: the server does not keep what a window showed outside
    // its old shape, so pixels put before the cut would be lost.
    if (!m_connection->composited)
        cutShape(bitmap);
    putShown({ 0, 0, pixels.width, pixels.height });
}

void OverlayWindow::setContents(const Image& picture)
{
    if (picture.pixelWidth() != m_frame.right - m_frame.left || picture.pixelHeight() != m_frame.bottom - m_frame.top)
        return;
    if (m_picture && m_picture->storedBytes() == picture.storedBytes())
        return;
    const auto* kept = m_connection->keep(picture);
    if (!kept)
        return;
    Display* display = m_connection->display;
    // The background first, so that what the new shape uncovers is painted
    // with the new picture straight away. The shape is copied from the mask.
    XSetWindowBackgroundPixmap(display, m_window, kept->pixels);
    if (!m_connection->composited)
        XShapeCombineMask(display, m_window, ShapeBounding, 0, 0, kept->mask, ShapeSet);
    XClearWindow(display, m_window);
    // The server repaints an uncovered part from the background itself: no
    // exposure reports to send and read.
    if (!m_picture)
        XSelectInput(display, m_window, NoEventMask);
    m_picture = picture;
    m_shownPixels.clear();
}

void OverlayWindow::forgetPicture()
{
    if (!m_picture)
        return;
    XSetWindowBackgroundPixmap(m_connection->display, m_window, None);
    XSelectInput(m_connection->display, m_window, ExposureMask);
    m_picture.reset();
}

void OverlayWindow::putShown(PixelRect part)
{
    const int width = m_frame.right - m_frame.left;
    const int height = m_frame.bottom - m_frame.top;
    if (m_shownPixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    part = part.intersection({ 0, 0, width, height });
    if (part.isEmpty())
        return;
    XImage image;
    if (describeWords(image, m_shownPixels.data(), width, height, m_connection->depth, width * 4))
        XPutImage(m_connection->display, m_window, m_connection->gc, &image, part.left, part.top, part.left, part.top, static_cast<unsigned>(part.width()),
            static_cast<unsigned>(part.height()));
}

bool OverlayWindow::keepShown(const BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    const auto width = static_cast<std::size_t>(pixels.width);
    const bool sameSize = m_shownPixels.size() == width * static_cast<std::size_t>(pixels.height);
    bool changed = !sameSize;
    m_shownPixels.resize(width * static_cast<std::size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.row(y);
        std::uint32_t* kept = m_shownPixels.data() + width * static_cast<std::size_t>(y);
        if (!changed && std::equal(row, row + width, kept))
            continue;
        changed = true;
        std::copy(row, row + width, kept);
    }
    return changed;
}

void OverlayWindow::cutShape(const BitmapContext& bitmap)
{
    // Rows of runs of pixels at least half opaque; a row with the same runs
    // as the one above only makes that band taller, so the rectangles stay
    // sorted and banded (y, then x) as the server may assume.
    const auto pixels = bitmap.premultipliedPixels();
    auto& rectangles = m_connection->scratch;
    rectangles.clear();
    std::size_t bandStart = 0;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.row(y);
        const std::size_t rowStart = rectangles.size();
        for (int x = 0; x < pixels.width;) {
            while (x < pixels.width && !insideShape(row[x]))
                ++x;
            const int left = x;
            while (x < pixels.width && insideShape(row[x]))
                ++x;
            if (x > left)
                rectangles.push_back({ static_cast<short>(left), static_cast<short>(y), static_cast<unsigned short>(x - left), 1 });
        }
        const std::size_t runs = rectangles.size() - rowStart;
        const std::size_t bandRuns = rowStart - bandStart;
        const bool sameAsBand = runs > 0 && runs == bandRuns
            && std::equal(rectangles.begin() + static_cast<std::ptrdiff_t>(rowStart), rectangles.end(), rectangles.begin() + static_cast<std::ptrdiff_t>(bandStart),
                [](const XRectangle& a, const XRectangle& b) { return a.x == b.x && a.width == b.width; });
        if (sameAsBand) {
            rectangles.resize(rowStart);
            for (std::size_t index = bandStart; index < rowStart; ++index)
                ++rectangles[index].height;
        } else {
            bandStart = rowStart;
        }
    }
    XShapeCombineRectangles(m_connection->display, m_window, ShapeBounding, 0, 0, rectangles.data(), static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
}

std::uint64_t OverlayWindow::windowID() const
{
    return m_window;
}

bool OverlayWindow::isComposited() const
{
    return m_connection->composited;
}

} // namespace platform
