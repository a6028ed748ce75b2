/*
 * Shows a window on an X server through Xlib and turns the server's events into PresenterEvents.
 * make() opens the connection, turns down a display whose pixels are not 32-bit words, and maps
 * the window. A caller draws into the memory surface() gives and passes the changed rectangles to
 * send(); after a change of size, surface() builds a new frame. nextEvent() feeds X events through
 * translate() into m_pending, and the helpers there update the size, position, screen and
 * minimized state that later events are compared with. The frame shares memory over the
 * connection, so it must be released first.
 */
#include "Platform/UI/X11PresenterWindow.h"

#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/X11Pixels.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// What is missing here never arrives: key releases, for one, are not asked for. MappingNotify and
// ClientMessage need no bit, as the server sends them regardless. PropertyChangeMask is what
// brings the window manager's changes of state to stateChanged().
constexpr long eventMask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | StructureNotifyMask
    | FocusChangeMask | VisibilityChangeMask | ExposureMask | PropertyChangeMask;

// Presses of the primary button this close in time (milliseconds) and place
// (pixels either way) to the one before count as one multiple click, as SDL
// counted them.
constexpr unsigned long multipleClickTime = 500;
constexpr int multipleClickDistance = 32;

// A test or a person asking SDL for a video driver (its x11 one too) gets SDL.
bool sdlDriverAsked()
{
    // A variable set to nothing counts as not set.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

// An error the server reports while the frame's memory is being shared
// (a server on another machine cannot map it): Xlib would otherwise end
// the process over it.
bool& sharingFailed()
{
    // Xlib gives an error handler no pointer of the caller's, so the flag has to be reachable from
    // a plain function.
    static bool failed = false;
    return failed;
}

int noteSharingError(Display*, XErrorEvent*)
{
    sharingFailed() = true;
    return 0;
}

// X's places are 16 bits wide, and its sizes 16 bits and positive.
int placeOnDisplay(long value)
{
    // A value beyond the range would otherwise lose its upper bits on the wire and land elsewhere:
    // 40000 becomes 32767 here, not a negative place.
    return static_cast<int>(std::clamp(value, -32768L, 32767L));
}

unsigned sideOnDisplay(int value)
{
    // The server refuses a window with a side of 0, so 0 and negative sides become 1.
    return static_cast<unsigned>(std::clamp(value, 1, 32767));
}

// The text a key typed, when it typed any a window takes: control
// characters and what the Control key makes of a key are not text.
std::string typedText(XKeyEvent& key)
{
    char latin1[8] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&key, latin1, sizeof latin1, &keysym, nullptr);
    char32_t scalar = 0;
    // Keysyms from 0x01000000 up carry a Unicode scalar in their low 24 bits: 0x010020ac is
    // U+20AC, the euro sign. Other keys count only when Xlib gives exactly one Latin-1 byte, whose
    // value is its scalar, as 0xe9 is é.
    if ((keysym & 0xff000000) == 0x01000000)
        scalar = static_cast<char32_t>(keysym & 0x00ffffff);
    else if (length == 1)
        scalar = static_cast<unsigned char>(latin1[0]);
    std::string text;
    // A key that typed nothing leaves the scalar at 0, which the test for control characters also
    // turns away.
    if ((key.state & ControlMask) || scalar < 0x20 || (scalar >= 0x7f && scalar < 0xa0) || !appendUTF8(text, scalar))
        return {};
    return text;
}

} // namespace

// Owns the display and all that is made on it. make() fills it step by step, so an early return
// there frees just what exists so far; a field still at zero was not made.
struct X11PresenterWindow::Connection {
    Display* display = nullptr;
    ::Window root = 0;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool sharedMemory = false;
    Atom deleteWindow = None;
    Atom wmState = None;
    Atom hiddenState = None;
    ::Cursor cursor = None;

    ~Connection()
    {
        if (!display)
            return;
        if (cursor)
            XFreeCursor(display, cursor);
        if (gc)
            XFreeGC(display, gc);
        if (window)
            XDestroyWindow(display, window);
        // Last, because the calls above send their requests over this display.
        XCloseDisplay(display);
    }
};

// The window's frame: an image in memory shared with the server, or a plain
// one whose pixels go over the connection.
struct X11PresenterWindow::Frame {
    Display* display = nullptr;
    XImage* shared = nullptr;
    XShmSegmentInfo segment {};
    XImage plain {};
    // Backs the plain image, which only points at it; empty while the frame is shared.
    std::vector<std::uint32_t> words;

    XImage& image() { return shared ? *shared : plain; }

    static std::unique_ptr<Frame> make(const Connection& connection, int width, int height)
    {
        auto frame = std::make_unique<Frame>();
        frame->display = connection.display;
        // Sharing is tried for each new frame, and a failure falls through to the plain image.
        // share() leaves nothing behind when it fails, so image() then picks the plain one.
        if (connection.sharedMemory && frame->share(connection, width, height))
            return frame;
        frame->words.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        if (!describeWords(frame->plain, frame->words.data(), width, height, connection.depth, width * 4))
            return nullptr;
        return frame;
    }

    bool share(const Connection& connection, int width, int height)
    {
        shared = XShmCreateImage(display, connection.visual, static_cast<unsigned>(connection.depth), ZPixmap, nullptr, &segment,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!shared)
            return false;
        // The size comes from the row length Xlib chose, so any padding of the rows is covered.
        // The mode lets only this user's processes attach.
        segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(shared->bytes_per_line) * static_cast<std::size_t>(height), IPC_CREAT | 0600);
        void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (memory == reinterpret_cast<void*>(-1)) {
            // release() tells the two failures apart by the id: it is negative when no segment was
            // made, and otherwise the segment is removed.
            release();
            return false;
        }
        segment.shmaddr = shared->data = static_cast<char*>(memory);
        segment.readOnly = False;
        sharingFailed() = false;
        XErrorHandler previous = XSetErrorHandler(noteSharingError);
        // A refusal arrives as an error some time after the request. The sync waits for the
        // server's answer while our handler is still in place, and it also means the server has
        // attached before the segment is marked for removal below.
        const bool attached = XShmAttach(display, &segment) && (XSync(display, False), !sharingFailed());
        // The handler belongs to the whole process, so the earlier one is put back whatever the
        // outcome.
        XSetErrorHandler(previous);
        // Gone once both sides let go of it, even if the process ends abruptly.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            segment.readOnly = True; // not attached: nothing to detach
            release();
            return false;
        }
        return true;
    }

    // Undoes share() from whichever step it reached, and does nothing for a plain frame or a
    // second call. The address says whether this process attached, readOnly whether the server
    // did.
    void release()
    {
        if (!shared)
            return;
        if (segment.shmaddr) {
            if (!segment.readOnly) {
                XShmDetach(display, &segment);
                // The server has let go of the segment before this side does.
                XSync(display, False);
            }
            shmdt(segment.shmaddr);
        } else if (segment.shmid >= 0) {
            shmctl(segment.shmid, IPC_RMID, nullptr);
        }
        shared->data = nullptr; // the segment's, not Xlib's to free
        XDestroyImage(shared);
        shared = nullptr;
        segment = {};
    }

    ~Frame() { release(); }
};

// Returns null at the first thing that is missing, and the connection's destructor cleans up. A
// window is returned only once it has its cursor and a first frame, so the caller knows that
// drawing can begin.
std::unique_ptr<X11PresenterWindow> X11PresenterWindow::make(const std::string& title, int width, int height)
{
    if (sdlDriverAsked())
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display)
        return nullptr;
    Display* display = connection->display;
    const int screen = DefaultScreen(display);
    connection->root = RootWindow(display, screen);
    connection->visual = DefaultVisual(display, screen);
    connection->depth = DefaultDepth(display, screen);
    const Visual& visual = *connection->visual;
    // Frames are written as 0xRRGGBB words and never converted, so a display with another order of
    // colours or another pixel size is turned down here.
    if (visual.c_class != TrueColor || visual.red_mask != 0xff0000 || visual.green_mask != 0x00ff00 || visual.blue_mask != 0x0000ff
        || (connection->depth != 24 && connection->depth != 32) || !takesWordPixels(display, connection->depth))
        return nullptr;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // The extension being there does not prove that memory can be shared with this server;
    // Frame::share finds that out.
    connection->sharedMemory = XShmQueryExtension(display) && XShmQueryVersion(display, &major, &minor, &pixmaps);

    XSetWindowAttributes attributes {};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = BlackPixel(display, screen);
    attributes.event_mask = eventMask;
    // On a display 1920 wide a window of 800 starts at (1920 - 800) / 2 = 560. A window wider than
    // the display gets a negative place, so its middle stays centred.
    const int x = placeOnDisplay((DisplayWidth(display, screen) - width) / 2);
    const int y = placeOnDisplay((DisplayHeight(display, screen) - height) / 2);
    connection->window = XCreateWindow(display, connection->root, x, y, sideOnDisplay(width), sideOnDisplay(height), 0, connection->depth,
        InputOutput, connection->visual, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    if (!connection->window)
        return nullptr;
    const ::Window window = connection->window;
    XStoreName(display, window, title.c_str());
    // XStoreName alone is not defined for UTF-8 text; window managers that know this property
    // prefer it. In format 8 the count is in bytes.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // The desktop's tools (and a person's scripts) find a program's windows by its process.
    const long pid = getpid();
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the process
    // id is held in one.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&pid), 1);
    connection->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager asks for closing with a ClientMessage, which
    // translate() turns into closeRequested, instead of cutting the connection.
    XSetWMProtocols(display, window, &connection->deleteWindow, 1);
    connection->wmState = XInternAtom(display, "_NET_WM_STATE", False);
    connection->hiddenState = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    // Centred on the display, as asked, wherever the window manager would put it.
    XSizeHints hints {};
    // These flags say that the user chose the place and size, which window managers tend to
    // honour. They are set before the window is mapped, as that is when it is placed.
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(display, window, &hints);
    connection->gc = XCreateGC(display, window, 0, nullptr);
    if (!connection->gc)
        return nullptr;
    XMapRaised(display, window);
    XFlush(display);
    std::unique_ptr<X11PresenterWindow> made(new X11PresenterWindow(std::move(connection)));
    made->m_width = width;
    made->m_height = height;
    made->m_position = { double(x), double(y) };
    // Needs the size and position set just above, as it looks for the monitor under the window's
    // centre.
    made->m_screen = made->screenNumber();
    // The arrow until a view asks for another, as on every window of the
    // desktop; a window without one shows its parent's (the root's cross).
    if (!made->setCursor(Cursor::arrow) || !made->surface())
        return nullptr;
    return made;
}

X11PresenterWindow::X11PresenterWindow(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

X11PresenterWindow::~X11PresenterWindow()
{
    m_frame.reset(); // before the connection it was shared over
}

// Gives the frame's memory, making a new frame if there is none or the window's size changed.
// Pixels from an earlier call are gone once that happens, and the new frame starts out all zero,
// so it has to be drawn whole.
std::optional<PresenterWindow::Surface> X11PresenterWindow::surface()
{
    if (!m_frame || m_frame->image().width != m_width || m_frame->image().height != m_height) {
        m_frame.reset(); // one frame's memory at a time
        m_frame = Frame::make(*m_connection, m_width, m_height);
    }
    if (!m_frame)
        return std::nullopt;
    const XImage& image = m_frame->image();
    return Surface { reinterpret_cast<std::uint8_t*>(image.data),
        { image.width, image.height, 4, image.bytes_per_line, 0x00ff0000, 0x0000ff00, 0x000000ff, false } };
}

// Copies one rectangle to the same place in the window. It checks nothing: send() has made sure
// that the frame exists and that the rectangle is not empty and lies inside it.
void X11PresenterWindow::put(const PixelRect& rect)
{
    Connection& c = *m_connection;
    const auto w = static_cast<unsigned>(rect.width());
    const auto h = static_cast<unsigned>(rect.height());
    if (m_frame->shared)
        XShmPutImage(c.display, c.window, c.gc, m_frame->shared, rect.left, rect.top, rect.left, rect.top, w, h, False);
    else
        XPutImage(c.display, c.window, c.gc, &m_frame->plain, rect.left, rect.top, rect.left, rect.top, w, h);
}

// Returns false and sends nothing if the window changed size since the frame was made; the caller
// then needs a new surface(). An empty list still waits for the server and returns true.
bool X11PresenterWindow::send(const std::vector<PixelRect>& rects)
{
    // A frame of an old size is no longer the window's surface.
    if (!m_frame || m_frame->image().width != m_width || m_frame->image().height != m_height)
        return false;
    const PixelRect whole { 0, 0, m_width, m_height };
    for (const PixelRect& rect : rects) {
        // Clipped because the copy must stay within the image: in a window 800 wide, a rectangle
        // from 780 to 840 is sent as 780 to 800.
        const PixelRect within = rect.intersection(whole);
        if (!within.isEmpty())
            put(within);
    }
    // The server has read the shared pixels before the next frame is drawn into them.
    XSync(m_connection->display, False);
    return true;
}

void X11PresenterWindow::sendScaled(const BitmapContext& frame)
{
    const auto target = surface();
    const BitmapContext::PremultipliedPixels pixels = frame.premultipliedPixels();
    if (!target || !pixels.rows || pixels.width <= 0 || pixels.height <= 0)
        return;
    // The nearest pixel of the frame for each of the window's, as its centre
    // falls; the window shows no alpha.
    const WindowSurfaceLayout& layout = target->layout;
    for (int y = 0; y < layout.height; ++y) {
        // Pixel centres lie at half steps, so y + 0.5 scaled is (2y + 1) * from / (2 * to) in
        // whole numbers. From 4 rows to 2, rows 0 and 1 read 1 and 3; from 2 to 4 they read 0, 0,
        // 1, 1. The result stays below the frame's height, and 64 bits keep the product from
        // overflowing.
        const std::uint32_t* from = pixels.row(static_cast<int>((2 * std::int64_t(y) + 1) * pixels.height / (2 * std::int64_t(layout.height))));
        auto* to = reinterpret_cast<std::uint32_t*>(target->pixels + std::ptrdiff_t(y) * layout.bytesPerRow);
        // The colours are already multiplied by their alpha, so setting alpha to full shows the
        // frame as if over black.
        for (int x = 0; x < layout.width; ++x)
            to[x] = from[(2 * std::int64_t(x) + 1) * pixels.width / (2 * std::int64_t(layout.width))] | 0xff000000u;
    }
    send({ PixelRect { 0, 0, layout.width, layout.height } });
}

// Reads the frame in memory, not the display, so it also sees what was drawn but not yet sent.
// Places outside the frame give nothing.
std::optional<PixelRGBA8> X11PresenterWindow::pixelAt(int x, int y)
{
    if (!m_frame)
        return std::nullopt;
    const XImage& image = m_frame->image();
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return std::nullopt;
    std::uint32_t word = 0;
    std::memcpy(&word, image.data + std::ptrdiff_t(y) * image.bytes_per_line + std::ptrdiff_t(x) * 4, 4);
    // The word 0xff336699 gives red 0x33, green 0x66 and blue 0x99.
    return PixelRGBA8 { static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word), 255 };
}

Size X11PresenterWindow::size() const
{
    return { double(m_width), double(m_height) };
}

Point X11PresenterWindow::position() const
{
    const Connection& c = *m_connection;
    int x = 0, y = 0;
    ::Window child = 0;
    // Asks where the window's top left corner falls on the root window, which waits for the
    // server's reply. If that fails, the last known position stands in.
    if (!XTranslateCoordinates(c.display, c.window, c.root, 0, 0, &x, &y, &child))
        return m_position;
    return { double(x), double(y) };
}

// Does not block: XNextEvent is called only when XPending has counted an event. One X event may
// add none, one or two to the queue, so the loop reads on until something is there or the
// connection has no more.
std::optional<PresenterEvent> X11PresenterWindow::nextEvent()
{
    Display* display = m_connection->display;
    while (m_pending.empty() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        translate(event);
    }
    if (m_pending.empty())
        return std::nullopt;
    PresenterEvent next = std::move(m_pending.front());
    m_pending.pop_front();
    return next;
}

void X11PresenterWindow::translate(const XEvent& event)
{
    using Kind = PresenterEvent::Kind;
    const Connection& c = *m_connection;
    if (event.type == MappingNotify) {
        // The keyboard's layout changed: keys are read by the new one.
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        return;
    }
    // Comes after MappingNotify, whose window field has no meaning and could fail this test.
    if (event.xany.window != c.window)
        return;
    switch (event.type) {
    case KeyPress:
        translateKey(event);
        break;
    case MotionNotify:
        m_pending.push_back(PresenterEvent::at(Kind::mouseMoved, event.xmotion.x, event.xmotion.y));
        break;
    case EnterNotify:
        // The pointer came over the window, moving or not (the window
        // appeared under it).
        m_pending.push_back(PresenterEvent::at(Kind::mouseMoved, event.xcrossing.x, event.xcrossing.y));
        break;
    case ButtonPress:
    case ButtonRelease:
        translateButton(event);
        break;
    case ClientMessage:
        // A message's first value names the protocol, and format 32 means that the values are
        // longs.
        if (event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == c.deleteWindow)
            m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::closeRequested));
        break;
    case MapNotify:
        m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::shown));
        break;
    case UnmapNotify:
        m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::hidden));
        break;
    case FocusIn:
    case FocusOut:
        // A grab (a window manager moving the window) changes no focus, nor
        // does the focus passing to or from a child, or the pointer crossing
        // the window while the focus follows it (the root's focus).
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab || event.xfocus.detail == NotifyInferior
            || event.xfocus.detail == NotifyPointer)
            break;
        m_pending.push_back(PresenterEvent::ofWindow(event.type == FocusIn ? ScreenWindowEvent::focusGained : ScreenWindowEvent::focusLost));
        break;
    case VisibilityNotify:
        if (event.xvisibility.state == VisibilityUnobscured)
            m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::unobscured));
        else if (event.xvisibility.state == VisibilityPartiallyObscured)
            m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::partiallyObscured));
        else if (event.xvisibility.state == VisibilityFullyObscured)
            m_pending.push_back(PresenterEvent::ofWindow(ScreenWindowEvent::fullyObscured));
        break;
    case ConfigureNotify:
        configured(event.xconfigure.width, event.xconfigure.height);
        break;
    case Expose:
        // The count says how many more of a series follow, so a burst of uncovered areas gives a
        // single exposed event.
        if (event.xexpose.count == 0)
            m_pending.push_back(PresenterEvent::of(Kind::exposed));
        break;
    case PropertyNotify:
        // Other properties change too, the title among them; only the state matters here.
        if (event.xproperty.atom == c.wmState)
            stateChanged();
        break;
    default:
        break;
    }
}

// Takes a copy because Xlib's lookups want an event they may write to. One press can give a key
// and then its text: a plain A key gives "A" and "a", Control with C gives the key alone, and a
// key without a name here may still give text.
void X11PresenterWindow::translateKey(XEvent event)
{
    using Kind = PresenterEvent::Kind;
    // The key's name is that of its plain keysym, whatever the modifiers make of it.
    std::string name = keyName(XLookupKeysym(&event.xkey, 0));
    std::string text = typedText(event.xkey);
    if (!name.empty())
        m_pending.push_back(PresenterEvent::ofText(Kind::key, std::move(name)));
    if (!text.empty())
        m_pending.push_back(PresenterEvent::ofText(Kind::text, std::move(text)));
}

void X11PresenterWindow::translateButton(const XEvent& event)
{
    const XButtonEvent& button = event.xbutton;
    const bool down = event.type == ButtonPress;
    // The server reports each step of a wheel as a press and release of
    // buttons 4 to 7: up, down, left, right.
    if (button.button >= 4 && button.button <= 7) {
        static constexpr Point steps[] = { { 0, 1 }, { 0, -1 }, { -1, 0 }, { 1, 0 } };
        // The release that ends each step is dropped, so one step of the wheel is one event.
        if (down)
            m_pending.push_back(PresenterEvent::ofWheel(steps[button.button - 4]));
        return;
    }
    if (button.button != Button1)
        return;
    if (down) {
        // Each press is compared with the one just before it, not with the first. Presses in place
        // at 1000, 1400 and 1800 ms count 1, 2 and 3; one at 2400 comes 600 ms later and starts
        // again at 1.
        const bool repeats = m_clicks > 0 && static_cast<unsigned long>(button.time - m_lastPressTime) <= multipleClickTime
            && std::abs(button.x - m_lastPressX) <= multipleClickDistance && std::abs(button.y - m_lastPressY) <= multipleClickDistance;
        m_clicks = repeats ? m_clicks + 1 : 1;
        m_lastPressTime = button.time;
        m_lastPressX = button.x;
        m_lastPressY = button.y;
    }
    // A release carries the count of its press. It is at least 1, even for a release that comes
    // before any press was seen.
    m_pending.push_back(PresenterEvent::ofButton(button.x, button.y, down, std::max(m_clicks, 1)));
}

// Reports only what differs from the values kept, as the server sends this event for moves, sizes
// and restacking alike. The screen is looked up last because it depends on the size and position
// stored before it.
void X11PresenterWindow::configured(int width, int height)
{
    using Kind = PresenterEvent::Kind;
    if (width != m_width || height != m_height) {
        // The frame is left alone here: its old size makes send() refuse it until surface()
        // replaces it.
        m_width = std::max(width, 1);
        m_height = std::max(height, 1);
        m_pending.push_back(PresenterEvent::of(Kind::sizeChanged));
    }
    // A window manager's frame puts the window's own position relative to
    // the frame: where it is on the display is asked.
    const Point now = position();
    if (now.x != m_position.x || now.y != m_position.y) {
        m_position = now;
        m_pending.push_back(PresenterEvent::at(Kind::moved, static_cast<int>(now.x), static_cast<int>(now.y)));
    }
    const int screen = screenNumber();
    if (screen != m_screen) {
        m_screen = screen;
        m_pending.push_back(PresenterEvent::ofScreen(screen));
    }
}

// The window manager's word on the window's state: hidden is minimized.
void X11PresenterWindow::stateChanged()
{
    const Connection& c = *m_connection;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool hidden = false;
    // The length counts 32-bit units, so up to 64 states are read. A property that was removed
    // still gives Success but no data, and the window then counts as not hidden.
    if (XGetWindowProperty(c.display, c.window, c.wmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) == Success && data) {
        if (format == 32) {
            // Format 32 values come back as longs, the size of an Atom, so the data can be read as
            // atoms directly.
            const auto* states = reinterpret_cast<const Atom*>(data);
            hidden = std::find(states, states + count, c.hiddenState) != states + count;
        }
        XFree(data);
    }
    // The property also changes for other states, such as maximizing; only a change of the hidden
    // one is reported.
    if (hidden == m_minimized)
        return;
    m_minimized = hidden;
    m_pending.push_back(PresenterEvent::ofWindow(hidden ? ScreenWindowEvent::minimized : ScreenWindowEvent::restored));
}

// Gives the index, in the server's list, of the monitor that holds the window's centre. With two
// monitors of 1920 side by side, a window at 1800 and 800 wide has its centre at 2200 and is on 1.
// It is 0 when there is no list or no monitor holds the centre.
int X11PresenterWindow::screenNumber() const
{
    const Connection& c = *m_connection;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(c.display, c.root, True, &count);
    if (!monitors)
        return 0;
    const double centreX = m_position.x + m_width / 2.0;
    const double centreY = m_position.y + m_height / 2.0;
    int found = 0;
    for (int index = 0; index < count; ++index) {
        const XRRMonitorInfo& m = monitors[index];
        // The far edges are left out, so a centre on the line between two neighbours belongs to
        // one of them only.
        if (centreX >= m.x && centreX < m.x + m.width && centreY >= m.y && centreY < m.y + m.height) {
            found = index;
            break;
        }
    }
    XRRFreeMonitors(monitors);
    return found;
}

bool X11PresenterWindow::setCursor(Cursor cursor)
{
    Connection& c = *m_connection;
    const unsigned shape = cursor == Cursor::pointingHand ? XC_hand2 : cursor == Cursor::iBeam ? XC_xterm : XC_left_ptr;
    const ::Cursor made = XCreateFontCursor(c.display, shape);
    if (!made)
        return false;
    XDefineCursor(c.display, c.window, made);
    // The old cursor goes only after the new one is in place, and a failed creation above keeps it
    // in use.
    if (c.cursor)
        XFreeCursor(c.display, c.cursor);
    c.cursor = made;
    XFlush(c.display);
    return true;
}

// Only asks: the kept position changes when the server's ConfigureNotify reaches configured(), and
// the window manager may choose another place.
void X11PresenterWindow::moveTo(int x, int y)
{
    XMoveWindow(m_connection->display, m_connection->window, placeOnDisplay(x), placeOnDisplay(y));
    XFlush(m_connection->display);
}

// As with moveTo(), the kept size waits for the server's word, so the present frame can still be
// sent until then.
void X11PresenterWindow::resize(int width, int height)
{
    XResizeWindow(m_connection->display, m_connection->window, sideOnDisplay(width), sideOnDisplay(height));
    XFlush(m_connection->display);
}

Point X11PresenterWindow::pointerOnDisplay() const
{
    const Connection& c = *m_connection;
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned buttons = 0;
    // Fails when the pointer is on another screen of the display, and the answer is then a default
    // Point.
    if (!XQueryPointer(c.display, c.root, &root, &child, &x, &y, &windowX, &windowY, &buttons))
        return {};
    return { double(x), double(y) };
}

// Letters are named by their capital, and other printable ASCII keys by their own character, since
// those keysyms equal the character codes. The space is left out of that range to get a word for
// its name.
std::string X11PresenterWindow::keyName(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
        return std::string(1, static_cast<char>('A' + (keysym - XK_a)));
    if (keysym > XK_space && keysym <= XK_asciitilde)
        return std::string(1, static_cast<char>(keysym));
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return "F" + std::to_string(keysym - XK_F1 + 1);
    switch (keysym) {
    case XK_space: return "Space";
    case XK_Escape: return "Escape";
    case XK_Tab: return "Tab";
    case XK_Return: return "Return";
    case XK_KP_Enter: return "Keypad Enter";
    case XK_BackSpace: return "Backspace";
    case XK_Delete: return "Delete";
    case XK_Insert: return "Insert";
    case XK_Left: return "Left";
    case XK_Right: return "Right";
    case XK_Up: return "Up";
    case XK_Down: return "Down";
    case XK_Home: return "Home";
    case XK_End: return "End";
    case XK_Page_Up: return "PageUp";
    case XK_Page_Down: return "PageDown";
    // An empty name makes translateKey() post no key event.
    default: return {};
    }
}

} // namespace platform
