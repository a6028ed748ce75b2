#include "Platform/UI/ScreenPresenter.h"

#include "Platform/Graphics/BitmapContext.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

namespace {

bool environmentSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

int windowLength(double pixels)
{
    if (!(pixels >= 1))
        return 1;
    return static_cast<int>(std::min(std::round(pixels), 16384.0));
}

WindowSurfaceLayout layoutOf(const SDL_Surface& surface)
{
    const SDL_PixelFormat& f = *surface.format;
    return { surface.w, surface.h, f.BytesPerPixel, surface.pitch, f.Rmask, f.Gmask, f.Bmask, SDL_MUSTLOCK(&surface) };
}

// A window surface whose pixels are 32-bit words with red, green and blue where
// cairo keeps them (ARGB8888, or XRGB8888 without alpha) takes a frame's rows
// as they are.
bool takesCairoRows(const WindowSurfaceLayout& layout)
{
    return layout.bytesPerPixel == 4 && layout.redMask == 0x00ff0000 && layout.greenMask == 0x0000ff00 && layout.blueMask == 0x000000ff;
}

// Asks the X server to report when the window becomes covered or uncovered;
// SDL does not select these reports itself. Without them the window counts
// as visible while shown.
void requestVisibilityReports(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return;
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

// How long without a size change ends a live resize.
constexpr std::chrono::milliseconds liveResizePause { 300 };

} // namespace

bool bitmapFitsSurface(const WindowSurfaceLayout& layout, int pixelWidth, int pixelHeight)
{
    return takesCairoRows(layout) && !layout.mustLock && layout.width == pixelWidth && layout.height == pixelHeight && pixelWidth > 0
        && pixelHeight > 0 && layout.bytesPerRow % 4 == 0 && layout.bytesPerRow / 4 >= pixelWidth;
}

struct ScreenPresenter::Impl {
    SDL_Window* window = nullptr;
    // The pixels of the surface a bitmap draws into (makeBitmapInSurface),
    // until the surface is lost; null when none was handed out.
    const void* lentPixels = nullptr;
    // The surface of lent pixels could not take the last frame (SDL made it
    // invalid): the bitmap's host must let it go before it is replaced.
    bool lentSurfaceInvalid = false;
    // The surface holds the last frame as it was put there, unless the window
    // was exposed, resized or shown something else since.
    bool surfaceHoldsLastFrame = false;
    const SDL_Surface* lastSurface = nullptr;
    // Where the last frame stood in its bitmap's history of changes.
    DamageMark shown;
    std::vector<PixelRect> lastSent;
    // X11 says when a size changed, not when a person starts or stops
    // dragging: a run of size changes is one live resize, ended by a pause.
    bool resizing = false;
    std::chrono::steady_clock::time_point lastResize;
    // Where the pointer was last seen over the window: the wheel's events
    // do not say.
    std::optional<Point> pointerFraction;
    SDL_Cursor* cursor = nullptr; // the system cursor set, made on first use
    Cursor shownCursor = Cursor::arrow;

    ~Impl()
    {
        if (cursor)
            SDL_FreeCursor(cursor);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool ScreenPresenter::displayAvailable()
{
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

std::unique_ptr<ScreenPresenter> ScreenPresenter::make(const std::string& title, Size size)
{
    if (!displayAvailable())
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    // Frames are drawn by cairo; the window only has to show them. Where the
    // video driver has surfaces of its own (shared-memory images on X11),
    // they take the frames as they are, with no renderer, no OpenGL and no
    // threads of the driver's. Elsewhere (Wayland) SDL keeps its default: a
    // streaming texture of a renderer. SDL reads the hint at the first
    // SDL_GetWindowSurface.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool ownSurfaces = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, ownSurfaces ? "0" : "1");
    // A click on a window that is not focused does what it would in a
    // focused one, as in every other application of the desktop. Without
    // the hint SDL drops a press that comes within 10 ms of the window
    // taking focus, which, to a busy window, means any press queued with it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    auto impl = std::make_unique<Impl>(); // from here on, Impl's destructor undoes the set-up
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        windowLength(size.width), windowLength(size.height), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!impl->window || !SDL_GetWindowSurface(impl->window))
        return nullptr;
    requestVisibilityReports(impl->window);
    return std::unique_ptr<ScreenPresenter>(new ScreenPresenter(std::move(impl)));
}

ScreenPresenter::ScreenPresenter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

ScreenPresenter::~ScreenPresenter() = default;

std::unique_ptr<BitmapContext> ScreenPresenter::makeBitmapInSurface(int pixelWidth, int pixelHeight, double scale)
{
    if (!m_onSurfaceLost || m_impl->lentSurfaceInvalid)
        return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(m_impl->window);
    if (!surface || !bitmapFitsSurface(layoutOf(*surface), pixelWidth, pixelHeight))
        return nullptr;
    auto bitmap = BitmapContext::makeDrawingInto(static_cast<std::uint32_t*>(surface->pixels), pixelWidth, pixelHeight, surface->pitch, scale);
    if (bitmap) {
        m_impl->lentPixels = surface->pixels;
        // The surface now holds the cleared bitmap, not what was shown.
        m_impl->lastSurface = surface;
        m_impl->surfaceHoldsLastFrame = false;
    }
    return bitmap;
}

void ScreenPresenter::setSurfaceLostHandler(SurfaceLostHandler handler)
{
    m_onSurfaceLost = std::move(handler);
    m_impl->lentPixels = nullptr;
    m_impl->lentSurfaceInvalid = false;
}

void ScreenPresenter::present(const BitmapContext& frame)
{
    m_impl->lastSent.clear();
    if (frame.pixelWidth() <= 0 || frame.pixelHeight() <= 0 || presentInSurface(frame))
        return;
    // Asked every time: a resized window gets a new surface.
    SDL_Surface* surface = SDL_GetWindowSurface(m_impl->window);
    if (!surface)
        return;
    if (surface != m_impl->lastSurface)
        m_impl->surfaceHoldsLastFrame = false;
    m_impl->lastSurface = surface;
    if (bitmapFitsSurface(layoutOf(*surface), frame.pixelWidth(), frame.pixelHeight())) {
        const DamageRegion changed = changedSinceShown(frame);
        if (!changed.isEmpty())
            sendChanged(frame, *surface, changed.disjointRects());
        return;
    }
    sendScaled(frame, *surface);
}

bool ScreenPresenter::presentInSurface(const BitmapContext& frame)
{
    // A frame drawn in the surface is already there: it is only sent. The
    // surface is not asked for here, since asking would free the memory of a
    // surface SDL has made invalid while the frame still draws into it.
    if (!m_impl->lentPixels || frame.premultipliedPixels().rows != m_impl->lentPixels)
        return false;
    if (m_impl->lentSurfaceInvalid)
        return true;
    const DamageRegion changed = changedSinceShown(frame);
    if (!changed.isEmpty())
        sendRects(changed.disjointRects());
    return true;
}

DamageRegion ScreenPresenter::changedSinceShown(const BitmapContext& frame)
{
    // Only what drawing changed since the display took this bitmap last is
    // sent: a saver that changes a little of its picture costs that little,
    // and one that changes nothing costs nothing.
    const PixelRect whole { 0, 0, frame.pixelWidth(), frame.pixelHeight() };
    DamageRegion changed = m_impl->surfaceHoldsLastFrame ? frame.damageSince(m_impl->shown).intersection(whole) : DamageRegion(whole);
    m_impl->shown = frame.damageMark();
    return changed;
}

void ScreenPresenter::sendRects(const std::vector<PixelRect>& rects)
{
    std::vector<SDL_Rect> sent;
    sent.reserve(rects.size());
    for (const PixelRect& rect : rects)
        sent.push_back({ rect.left, rect.top, rect.width(), rect.height() });
    if (SDL_UpdateWindowSurfaceRects(m_impl->window, sent.data(), static_cast<int>(sent.size())) != 0) {
        // SDL refuses a surface it made invalid (a resize): the display keeps
        // what it had, and the whole frame goes out once a new one is there.
        m_impl->surfaceHoldsLastFrame = false;
        if (m_impl->lentPixels)
            m_impl->lentSurfaceInvalid = true;
        return;
    }
    m_impl->surfaceHoldsLastFrame = true;
    m_impl->lastSent = rects;
}

const std::vector<PixelRect>& ScreenPresenter::lastSentRects() const
{
    return m_impl->lastSent;
}

void ScreenPresenter::sendChanged(const BitmapContext& frame, SDL_Surface& surface, const std::vector<PixelRect>& rects)
{
    // The window's frame is opaque: what it shows is the frame over black,
    // which for premultiplied pixels is their colour as it stands. So the
    // premultiplied words go to the window unchanged and alpha is ignored.
    const BitmapContext::PremultipliedPixels pixels = frame.premultipliedPixels();
    if (!pixels.rows || (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0))
        return;
    auto* target = static_cast<std::uint8_t*>(surface.pixels);
    for (const PixelRect& rect : rects) {
        const std::size_t rowBytes = std::size_t(rect.width()) * 4;
        for (int y = rect.top; y < rect.bottom; ++y)
            std::memcpy(target + std::ptrdiff_t(y) * surface.pitch + std::ptrdiff_t(rect.left) * 4, pixels.row(y) + rect.left, rowBytes);
    }
    if (SDL_MUSTLOCK(&surface))
        SDL_UnlockSurface(&surface);
    sendRects(rects);
}

void ScreenPresenter::sendScaled(const BitmapContext& frame, SDL_Surface& surface)
{
    // Another size or layout: SDL converts and scales, still without a copy
    // of the frame. The source's alpha is ignored, so it replaces the surface
    // rather than blending over it.
    m_impl->surfaceHoldsLastFrame = false;
    const BitmapContext::PremultipliedPixels pixels = frame.premultipliedPixels();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.rows), pixels.width, pixels.height, 32,
        pixels.bytesPerRow, SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(source, nullptr, &surface, nullptr);
    SDL_FreeSurface(source);
    m_impl->lastSent = { PixelRect { 0, 0, surface.w, surface.h } };
    SDL_UpdateWindowSurface(m_impl->window);
}

std::optional<PixelRGBA8> ScreenPresenter::shownPixelAt(int x, int y) const
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_impl->window);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h || surface->format->BytesPerPixel != 4)
        return std::nullopt;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return std::nullopt;
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch + std::ptrdiff_t(x) * 4, 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    PixelRGBA8 pixel;
    SDL_GetRGBA(word, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

Size ScreenPresenter::surfaceSize() const
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_impl->window);
    return surface ? Size { double(surface->w), double(surface->h) } : Size {};
}

Point ScreenPresenter::positionOnDisplay() const
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_impl->window, &x, &y);
    return { double(x), double(y) };
}

void ScreenPresenter::pumpEvents()
{
    SDL_Event event;
    bool sizeChanged = false;
    while (SDL_PollEvent(&event)) {
        sizeChanged = sizeChanged || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
        bool escape = m_escapeCloses && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
        bool closed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
        if (escape || closed || event.type == SDL_QUIT)
            m_shouldClose = true;
        else if (event.type == SDL_MOUSEMOTION)
            deliverMouseMoved(event.motion.windowID, event.motion.x, event.motion.y);
        else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) && event.button.button == SDL_BUTTON_LEFT && m_onMouseButton) {
            if (const auto fraction = windowFraction(event.button.windowID, event.button.x, event.button.y))
                m_onMouseButton(*fraction, event.type == SDL_MOUSEBUTTONDOWN, std::max<int>(event.button.clicks, 1));
        } else if (event.type == SDL_MOUSEWHEEL && m_onScroll) {
            const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            deliverScroll(event.wheel.windowID, { flip * event.wheel.x, flip * event.wheel.y });
        } else if (event.type == SDL_KEYDOWN && m_onKey)
            m_onKey(SDL_GetKeyName(event.key.keysym.sym));
        else if (event.type == SDL_TEXTINPUT && m_onText)
            m_onText(event.text.text);
        else if (event.type == SDL_SYSWMEVENT)
            deliverSystemEvent(event.syswm.msg);
        if (event.type == SDL_WINDOWEVENT)
            deliverWindowEvent(event.window.windowID, event.window.event, event.window.data1, event.window.data2);
        // The display lost what it showed, or the surface is a new one: the
        // next frame goes out whole.
        if (event.type == SDL_WINDOWEVENT && event.window.event != SDL_WINDOWEVENT_MOVED)
            m_impl->surfaceHoldsLastFrame = false;
    }
    // A new size makes SDL replace the surface at its next request, freeing
    // the memory a bitmap may draw into: its host lets the bitmap go first,
    // and asks for one in the new surface (which fits again when the window
    // is back to the frame's size).
    if ((sizeChanged || m_impl->lentSurfaceInvalid) && m_onSurfaceLost) {
        m_impl->lentPixels = nullptr;
        m_impl->lentSurfaceInvalid = false;
        m_onSurfaceLost();
    }
    if (m_impl->resizing && std::chrono::steady_clock::now() - m_impl->lastResize > liveResizePause) {
        m_impl->resizing = false;
        if (m_onWindowEvent)
            m_onWindowEvent(ScreenWindowEvent::resizeEnded);
    }
}

void ScreenPresenter::deliverWindowEvent(unsigned windowID, int event, int data, int data2)
{
    if (windowID != SDL_GetWindowID(m_impl->window))
        return;
    if (event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        if (m_onScreenChanged)
            m_onScreenChanged(data);
        return;
    }
    if (event == SDL_WINDOWEVENT_MOVED) {
        if (m_onMoved)
            m_onMoved({ double(data), double(data2) });
        return;
    }
    if (event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        m_impl->lastResize = std::chrono::steady_clock::now();
        if (!std::exchange(m_impl->resizing, true) && m_onWindowEvent)
            m_onWindowEvent(ScreenWindowEvent::resizeStarted);
        return;
    }
    std::optional<ScreenWindowEvent> state;
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN: state = ScreenWindowEvent::shown; break;
    case SDL_WINDOWEVENT_HIDDEN: state = ScreenWindowEvent::hidden; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: state = ScreenWindowEvent::focusGained; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: state = ScreenWindowEvent::focusLost; break;
    case SDL_WINDOWEVENT_MINIMIZED: state = ScreenWindowEvent::minimized; break;
    case SDL_WINDOWEVENT_RESTORED: state = ScreenWindowEvent::restored; break;
    case SDL_WINDOWEVENT_CLOSE: state = ScreenWindowEvent::closeRequested; break;
    default: break;
    }
    if (state && m_onWindowEvent)
        m_onWindowEvent(*state);
}

void ScreenPresenter::deliverSystemEvent(const void* message)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto* system = static_cast<const SDL_SysWMmsg*>(message);
    if (!system || system->subsystem != SDL_SYSWM_X11 || !m_onWindowEvent)
        return;
    const XEvent& event = system->msg.x11.event;
    if (event.type != VisibilityNotify)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_impl->window, &info) || info.subsystem != SDL_SYSWM_X11 || event.xvisibility.window != info.info.x11.window)
        return;
    switch (event.xvisibility.state) {
    case VisibilityUnobscured: m_onWindowEvent(ScreenWindowEvent::unobscured); break;
    case VisibilityPartiallyObscured: m_onWindowEvent(ScreenWindowEvent::partiallyObscured); break;
    case VisibilityFullyObscured: m_onWindowEvent(ScreenWindowEvent::fullyObscured); break;
    default: break;
    }
#else
    (void)message;
#endif
}

std::optional<Point> ScreenPresenter::windowFraction(unsigned windowID, int x, int y) const
{
    if (windowID != SDL_GetWindowID(m_impl->window))
        return std::nullopt;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_impl->window, &width, &height);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return Point { (x + 0.5) / width, 1 - (y + 0.5) / height };
}

void ScreenPresenter::deliverMouseMoved(unsigned windowID, int x, int y)
{
    const auto fraction = windowFraction(windowID, x, y);
    if (!fraction)
        return;
    m_impl->pointerFraction = fraction;
    if (m_onMouseMoved)
        m_onMouseMoved(*fraction);
}

void ScreenPresenter::deliverScroll(unsigned windowID, Point steps)
{
    if (windowID == SDL_GetWindowID(m_impl->window) && m_impl->pointerFraction)
        m_onScroll(*m_impl->pointerFraction, steps);
}

void ScreenPresenter::setCursor(Cursor cursor)
{
    if (cursor == m_impl->shownCursor)
        return;
    const SDL_SystemCursor system = cursor == Cursor::pointingHand ? SDL_SYSTEM_CURSOR_HAND
        : cursor == Cursor::iBeam                                  ? SDL_SYSTEM_CURSOR_IBEAM
                                                                   : SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor* made = SDL_CreateSystemCursor(system);
    if (!made)
        return;
    SDL_SetCursor(made);
    if (m_impl->cursor)
        SDL_FreeCursor(m_impl->cursor);
    m_impl->cursor = made;
    m_impl->shownCursor = cursor;
}

void ScreenPresenter::moveTo(Point topLeft)
{
    SDL_SetWindowPosition(m_impl->window, int(std::clamp(std::round(topLeft.x), -65536.0, 65536.0)),
        int(std::clamp(std::round(topLeft.y), -65536.0, 65536.0)));
}

void ScreenPresenter::setSize(Size size)
{
    SDL_SetWindowSize(m_impl->window, windowLength(size.width), windowLength(size.height));
}

Point ScreenPresenter::pointerOnDisplay() const
{
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return { double(x), double(y) };
}

} // namespace platform
