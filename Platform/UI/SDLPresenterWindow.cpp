/*
 * Wraps one SDL window as the surface a presenter draws into and the source of its events. Making
 * it starts SDL's video system, and destroying it undoes that, so each object holds one count of
 * the subsystem. Frames go out either by copying into the surface between lockSurface and
 * unlockSurface and then calling send, or through sendScaled when size or layout differ. Events
 * are pulled one at a time by nextEvent, which drops those of other windows where SDL says whose
 * they are and turns the rest into presenter events.
 */
#include "Platform/UI/SDLPresenterWindow.h"

#include "Platform/Graphics/BitmapContext.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// The pitch is in bytes and can exceed width times pixel size. A surface that must be locked is
// refused by bitmapFitsSurface, so no bitmap draws straight into it.
WindowSurfaceLayout layoutOf(const SDL_Surface& surface)
{
    const SDL_PixelFormat& f = *surface.format;
    return { surface.w, surface.h, f.BytesPerPixel, surface.pitch, f.Rmask, f.Gmask, f.Bmask, SDL_MUSTLOCK(&surface) };
}

// Asks the X server to report when the window becomes covered or uncovered;
// SDL does not select these reports itself. Without them the window counts
// as visible while shown.
void requestVisibilityReports(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL fills the structure only when it carries the version the caller was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes))
        return;
    // XSelectInput replaces this client's whole mask for the window. The mask already selected is
    // kept, or SDL would stop getting its own events.
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
    // SDL leaves these events off by default. Once on, raw X messages arrive in the queue and
    // systemEvent picks out the visibility ones.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

} // namespace

std::unique_ptr<SDLPresenterWindow> SDLPresenterWindow::make(const std::string& title, int width, int height)
{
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
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window) {
        // No object exists yet whose destructor would do this, so the count taken above is given
        // back by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SDLPresenterWindow> made(new SDLPresenterWindow(window)); // from here on, its destructor undoes the set-up
    // Asking now makes a missing surface fail the whole set-up, rather than the first frame.
    if (!SDL_GetWindowSurface(window))
        return nullptr;
    requestVisibilityReports(window);
    return made;
}

SDLPresenterWindow::SDLPresenterWindow(SDL_Window* window)
    : m_window(window)
{
}

SDLPresenterWindow::~SDLPresenterWindow()
{
    // The cursor and the window belong to the video system, so both go before it is shut down.
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<PresenterWindow::Surface> SDLPresenterWindow::surface()
{
    // After a resize SDL frees the old surface here and makes a new one. Pixels from an earlier
    // call are then dangling, so callers ask again for each frame.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return std::nullopt;
    return Surface { static_cast<std::uint8_t*>(surface->pixels), layoutOf(*surface) };
}

bool SDLPresenterWindow::lockSurface()
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    // When this returns false nothing is locked, and unlockSurface need not follow.
    if (!surface || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0))
        return false;
    // Remembers the surface only when it was really locked, which makes unlockSurface do nothing
    // for the others.
    m_locked = SDL_MUSTLOCK(surface) ? surface : nullptr;
    return true;
}

void SDLPresenterWindow::unlockSurface()
{
    if (m_locked)
        SDL_UnlockSurface(m_locked);
    m_locked = nullptr;
}

bool SDLPresenterWindow::send(const std::vector<PixelRect>& rects)
{
    std::vector<SDL_Rect> sent;
    sent.reserve(rects.size());
    for (const PixelRect& rect : rects)
        sent.push_back({ rect.left, rect.top, rect.width(), rect.height() });
    // The surface is deliberately not requested first: SDL refuses to update one made invalid by a
    // resize, and that false tells the presenter to send the whole frame later.
    return SDL_UpdateWindowSurfaceRects(m_window, sent.data(), static_cast<int>(sent.size())) == 0;
}

void SDLPresenterWindow::sendScaled(const BitmapContext& frame)
{
    // SDL converts and scales, still without a copy of the frame. The
    // source's alpha is ignored, so it replaces the surface rather than
    // blending over it.
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    const BitmapContext::PremultipliedPixels pixels = frame.premultipliedPixels();
    if (!surface || !pixels.rows)
        return;
    // The surface borrows the bitmap's rows, so the const_cast is for the signature only; the blit
    // just reads them, and freeing the surface leaves them alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.rows), pixels.width, pixels.height, 32,
        pixels.bytesPerRow, SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // Null rectangles mean all of both surfaces, so proportions are not kept: an 800 × 600 frame
    // on a 1600 × 600 surface comes out twice as wide.
    SDL_BlitScaled(source, nullptr, surface, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(m_window);
}

std::optional<PixelRGBA8> SDLPresenterWindow::pixelAt(int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h || surface->format->BytesPerPixel != 4)
        return std::nullopt;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return std::nullopt;
    std::uint32_t word = 0;
    // The row offset is in bytes: with a pitch of 2560, pixel (3, 2) starts at 2 * 2560 + 3 * 4 =
    // 5132.
    std::memcpy(&word, static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch + std::ptrdiff_t(x) * 4, 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    PixelRGBA8 pixel;
    // For a format without alpha SDL gives 255.
    SDL_GetRGBA(word, surface->format, &pixel.r, &pixel.g, &pixel.b, &pixel.a);
    return pixel;
}

Size SDLPresenterWindow::size() const
{
    int width = 0, height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    return { double(width), double(height) };
}

Point SDLPresenterWindow::position() const
{
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    return { double(x), double(y) };
}

bool SDLPresenterWindow::isOurs(unsigned windowID) const
{
    // SDL's queue is shared by all windows of the process, so events are matched by window number.
    return windowID == SDL_GetWindowID(m_window);
}

std::optional<PresenterEvent> SDLPresenterWindow::nextEvent()
{
    using Kind = PresenterEvent::Kind;
    SDL_Event event;
    // Untranslated events are skipped within the loop. An empty result therefore means the queue
    // is drained, which is what ends the presenter's pumping.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            return PresenterEvent::of(Kind::quit);
        case SDL_KEYDOWN:
            // These names are what the presenter and the feed compare with, such as "Escape" and
            // "Return".
            return PresenterEvent::ofText(Kind::key, SDL_GetKeyName(event.key.keysym.sym));
        case SDL_TEXTINPUT:
            return PresenterEvent::ofText(Kind::text, event.text.text);
        case SDL_MOUSEMOTION:
            if (isOurs(event.motion.windowID))
                return PresenterEvent::at(Kind::mouseMoved, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The click count is at least 1, so a count of 0 is reported as a single click and a
            // double click stays 2.
            if (event.button.button == SDL_BUTTON_LEFT && isOurs(event.button.windowID))
                return PresenterEvent::ofButton(event.button.x, event.button.y, event.type == SDL_MOUSEBUTTONDOWN, std::max<int>(event.button.clicks, 1));
            break;
        case SDL_MOUSEWHEEL:
            if (isOurs(event.wheel.windowID)) {
                // A flipped wheel reports reversed values; with y = -1 the result is 1.
                const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                return PresenterEvent::ofWheel({ flip * event.wheel.x, flip * event.wheel.y });
            }
            break;
        case SDL_WINDOWEVENT:
            if (auto translated = windowEvent(event.window.windowID, event.window.event, event.window.data1, event.window.data2))
                return translated;
            break;
        case SDL_SYSWMEVENT:
            if (auto translated = systemEvent(event.syswm.msg))
                return translated;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

std::optional<PresenterEvent> SDLPresenterWindow::windowEvent(unsigned windowID, int event, int data, int data2) const
{
    using Kind = PresenterEvent::Kind;
    if (!isOurs(windowID))
        return std::nullopt;
    switch (event) {
    case SDL_WINDOWEVENT_SHOWN: return PresenterEvent::ofWindow(ScreenWindowEvent::shown);
    case SDL_WINDOWEVENT_HIDDEN: return PresenterEvent::ofWindow(ScreenWindowEvent::hidden);
    case SDL_WINDOWEVENT_FOCUS_GAINED: return PresenterEvent::ofWindow(ScreenWindowEvent::focusGained);
    case SDL_WINDOWEVENT_FOCUS_LOST: return PresenterEvent::ofWindow(ScreenWindowEvent::focusLost);
    case SDL_WINDOWEVENT_MINIMIZED: return PresenterEvent::ofWindow(ScreenWindowEvent::minimized);
    case SDL_WINDOWEVENT_RESTORED: return PresenterEvent::ofWindow(ScreenWindowEvent::restored);
    case SDL_WINDOWEVENT_CLOSE: return PresenterEvent::ofWindow(ScreenWindowEvent::closeRequested);
    // Carries no size; the receiver asks the window. SDL sends this for resizes made by the
    // program as well as by the person.
    case SDL_WINDOWEVENT_SIZE_CHANGED: return PresenterEvent::of(Kind::sizeChanged);
    case SDL_WINDOWEVENT_MOVED: return PresenterEvent::at(Kind::moved, data, data2);
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return PresenterEvent::ofScreen(data);
    // Whatever else happens to the window counts as an exposure, which at worst makes the next
    // frame go out whole.
    default: return PresenterEvent::of(Kind::exposed);
    }
}

std::optional<PresenterEvent> SDLPresenterWindow::systemEvent(const void* message) const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const auto* system = static_cast<const SDL_SysWMmsg*>(message);
    if (!system || system->subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& event = system->msg.x11.event;
    if (event.type != VisibilityNotify)
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // An X message has no SDL window number, so the X window itself is compared.
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11 || event.xvisibility.window != info.info.x11.window)
        return std::nullopt;
    switch (event.xvisibility.state) {
    case VisibilityUnobscured: return PresenterEvent::ofWindow(ScreenWindowEvent::unobscured);
    case VisibilityPartiallyObscured: return PresenterEvent::ofWindow(ScreenWindowEvent::partiallyObscured);
    case VisibilityFullyObscured: return PresenterEvent::ofWindow(ScreenWindowEvent::fullyObscured);
    default: return std::nullopt;
    }
#else
    (void)message;
    return std::nullopt;
#endif
}

bool SDLPresenterWindow::setCursor(Cursor cursor)
{
    const SDL_SystemCursor system = cursor == Cursor::pointingHand ? SDL_SYSTEM_CURSOR_HAND
        : cursor == Cursor::iBeam                                  ? SDL_SYSTEM_CURSOR_IBEAM
                                                                   : SDL_SYSTEM_CURSOR_ARROW;
    // The new cursor is made and set before the old one is freed. A failure leaves the current
    // cursor in use, and the one in use is never freed.
    SDL_Cursor* made = SDL_CreateSystemCursor(system);
    if (!made)
        return false;
    SDL_SetCursor(made);
    if (m_cursor)
        SDL_FreeCursor(m_cursor);
    m_cursor = made;
    return true;
}

void SDLPresenterWindow::moveTo(int x, int y)
{
    SDL_SetWindowPosition(m_window, x, y);
}

void SDLPresenterWindow::resize(int width, int height)
{
    SDL_SetWindowSize(m_window, width, height);
}

Point SDLPresenterWindow::pointerOnDisplay() const
{
    int x = 0, y = 0;
    // Measured on the desktop with y downwards, also while the pointer is outside the window.
    SDL_GetGlobalMouseState(&x, &y);
    return { double(x), double(y) };
}

} // namespace platform
