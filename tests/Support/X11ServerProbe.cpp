/*
 * Reads windows back from the X server and acts on them through an Xlib connection of its own,
 * opened by the factory and closed by the destructor. Window ids travel as 64-bit integers and the
 * connection as a void pointer, which the cast helper turns back for each call. Queries wait for
 * the server's reply. Requests that have no reply end in XSync, so the server has processed them
 * on return, though the client owning the window may not yet have handled the resulting events.
 */
#include "tests/Support/X11ServerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <algorithm>

namespace {

Display* display(void* handle)
{
    return static_cast<Display*>(handle);
}

int shapeRectangles(void* handle, std::uint64_t window, int kind)
{
    // Stays zero when Xlib returns no rectangles. A window never given a shape still counts one,
    // its default rectangle.
    int count = 0, ordering = 0;
    if (XRectangle* rectangles = XShapeGetRectangles(display(handle), window, kind, &count, &ordering))
        XFree(rectangles);
    return count;
}

} // namespace

std::unique_ptr<X11ServerProbe> X11ServerProbe::open()
{
    Display* connection = XOpenDisplay(nullptr);
    // The constructor is private, so std::make_unique could not reach it. It only ever receives an
    // open connection, which the destructor relies on.
    return connection ? std::unique_ptr<X11ServerProbe>(new X11ServerProbe(connection)) : nullptr;
}

X11ServerProbe::~X11ServerProbe()
{
    XCloseDisplay(display(m_display));
}

std::vector<std::uint64_t> X11ServerProbe::topLevelWindows()
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<std::uint64_t> ids;
    if (XQueryTree(display(m_display), DefaultRootWindow(display(m_display)), &root, &parent, &children, &count)) {
        // Copied in the server's stacking order, bottom window first, before Xlib's list is freed.
        ids.assign(children, children + count);
        XFree(children);
    }
    return ids;
}

std::optional<X11ServerProbe::WindowState> X11ServerProbe::state(std::uint64_t window)
{
    XWindowAttributes attributes {};
    // An unknown id raises an X error, and Xlib's default handler ends the process, hence the rule
    // to ask only about existing windows.
    if (!XGetWindowAttributes(display(m_display), window, &attributes))
        return std::nullopt;
    return WindowState { attributes.x, attributes.y, attributes.border_width, attributes.override_redirect != 0, attributes.map_state == IsViewable };
}

int X11ServerProbe::inputShapeRectangles(std::uint64_t window)
{
    return shapeRectangles(m_display, window, ShapeInput);
}

int X11ServerProbe::boundingShapeRectangles(std::uint64_t window)
{
    return shapeRectangles(m_display, window, ShapeBounding);
}

std::vector<bool> X11ServerProbe::boundingShape(std::uint64_t window, int width, int height)
{
    std::vector<bool> inside(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), false);
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display(m_display), window, ShapeBounding, &count, &ordering);
    for (int index = 0; index < count; ++index) {
        const XRectangle& r = rectangles[index];
        // Shape rectangles may start at negative coordinates (a border does) or pass the asked
        // area, so both axes are clipped. With width 10, a rectangle at x -2 that is 5 wide marks
        // columns 0 to 2.
        for (int y = std::max(0, int(r.y)); y < std::min(height, r.y + int(r.height)); ++y) {
            for (int x = std::max(0, int(r.x)); x < std::min(width, r.x + int(r.width)); ++x)
                inside[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = true;
        }
    }
    if (rectangles)
        XFree(rectangles);
    return inside;
}

std::vector<std::uint32_t> X11ServerProbe::pixels(std::uint64_t window, int width, int height)
{
    std::vector<std::uint32_t> words;
    // The window must be viewable and the area on screen, or the server answers with an error.
    XImage* image = XGetImage(display(m_display), window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return words;
    for (int y = 0; y < height; ++y) {
        // The mask drops whatever lies above the low 24 bits: 0xFF102030 becomes 0x102030.
        for (int x = 0; x < width; ++x)
            words.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return words;
}

std::optional<std::uint64_t> X11ServerProbe::windowTitled(const std::string& title)
{
    for (const std::uint64_t window : topLevelWindows()) {
        char* name = nullptr;
        // Exact match on the WM_NAME property. A window reparented into a window manager's frame
        // is no child of the root, so it is not found.
        const bool found = XFetchName(display(m_display), window, &name) && name && title == name;
        if (name)
            XFree(name);
        if (found)
            return window;
    }
    return std::nullopt;
}

void X11ServerProbe::send(std::uint64_t window, const Input& input)
{
    Display* connection = display(m_display);
    XEvent event {};
    long mask = 0;
    // The fields of key, button and motion events lie alike.
    event.xkey.display = connection;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(connection);
    event.xkey.time = input.time;
    event.xkey.x = input.x;
    event.xkey.y = input.y;
    event.xkey.state = input.modifiers;
    event.xkey.same_screen = True;
    switch (input.kind) {
    case Input::Kind::keyPress:
        event.type = KeyPress;
        // Events carry keycodes, and the keysym's shift level is lost: "A" and "a" usually share a
        // key, so a capital also needs shiftHeld in the modifiers.
        event.xkey.keycode = XKeysymToKeycode(connection, input.detail);
        mask = KeyPressMask;
        break;
    case Input::Kind::buttonPress:
    case Input::Kind::buttonRelease:
        event.type = input.kind == Input::Kind::buttonPress ? ButtonPress : ButtonRelease;
        event.xbutton.button = static_cast<unsigned>(input.detail);
        mask = input.kind == Input::Kind::buttonPress ? ButtonPressMask : ButtonReleaseMask;
        break;
    case Input::Kind::motion:
        event.type = MotionNotify;
        mask = PointerMotionMask;
        break;
    }
    // Reaches only clients that selected this mask on the window itself; without propagation no
    // ancestor gets it.
    XSendEvent(connection, window, False, mask, &event);
    XSync(connection, False);
}

void X11ServerProbe::askToClose(std::uint64_t window)
{
    Display* connection = display(m_display);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window, which decides
    // whether to close.
    XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
}

void X11ServerProbe::resize(std::uint64_t window, int width, int height)
{
    XResizeWindow(display(m_display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display(m_display), False);
}

void X11ServerProbe::focus(std::uint64_t window)
{
    XSetInputFocus(display(m_display), window, RevertToParent, CurrentTime);
    XSync(display(m_display), False);
}

void X11ServerProbe::warpPointer(int x, int y)
{
    Display* connection = display(m_display);
    // No source window means no condition on where the pointer is, and the root as destination
    // makes the coordinates absolute.
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, x, y);
    XSync(connection, False);
}

std::string X11ServerProbe::cursorShown()
{
    XFixesCursorImage* image = XFixesGetCursorImage(display(m_display));
    if (!image)
        return {};
    std::uint64_t digest = 14695981039346656037ull;
    // Xlib stores each pixel in an unsigned long, so the index steps by pixel. Multiplying after
    // each one makes order count, and unsigned overflow simply wraps.
    for (int index = 0; index < int(image->width) * int(image->height); ++index)
        digest = (digest ^ static_cast<std::uint64_t>(image->pixels[index])) * 1099511628211ull;
    // The pointer's position is left out, so the same cursor gives the same text anywhere.
    std::string shape = std::to_string(image->width) + "x" + std::to_string(image->height) + " at " + std::to_string(image->xhot) + ","
        + std::to_string(image->yhot) + " " + std::to_string(digest);
    XFree(image);
    return shape;
}
