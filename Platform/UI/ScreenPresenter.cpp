#include "Platform/UI/ScreenPresenter.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/SDLPresenterWindow.h"
#include "Platform/UI/X11PresenterWindow.h"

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

int displayPlace(double pixels)
{
    return static_cast<int>(std::clamp(std::round(pixels), -65536.0, 65536.0));
}

// A window surface whose pixels are 32-bit words with red, green and blue where
// cairo keeps them (ARGB8888, or XRGB8888 without alpha) takes a frame's rows
// as they are.
bool takesCairoRows(const WindowSurfaceLayout& layout)
{
    return layout.bytesPerPixel == 4 && layout.redMask == 0x00ff0000 && layout.greenMask == 0x0000ff00 && layout.blueMask == 0x000000ff;
}

// How long without a size change ends a live resize.
constexpr std::chrono::milliseconds liveResizePause { 300 };

// The window on the display: the platform's own on an X server, unless SDL
// is asked for a video driver of its own; SDL's everywhere else.
std::unique_ptr<PresenterWindow> makeWindow(const std::string& title, int width, int height)
{
    if (environmentSet("DISPLAY")) {
        if (auto x11 = X11PresenterWindow::make(title, width, height))
            return x11;
    }
    return SDLPresenterWindow::make(title, width, height);
}

// Whether the display still shows what the window's surface held after
// `event`: not after the window was exposed, resized, shown anew or put on
// another screen.
bool keepsPicture(const PresenterEvent& event)
{
    using Kind = PresenterEvent::Kind;
    switch (event.kind) {
    case Kind::window:
    case Kind::sizeChanged:
    case Kind::screenChanged:
    case Kind::exposed:
        return false;
    default:
        return true;
    }
}

} // namespace

bool bitmapFitsSurface(const WindowSurfaceLayout& layout, int pixelWidth, int pixelHeight)
{
    return takesCairoRows(layout) && !layout.mustLock && layout.width == pixelWidth && layout.height == pixelHeight && pixelWidth > 0
        && pixelHeight > 0 && layout.bytesPerRow % 4 == 0 && layout.bytesPerRow / 4 >= pixelWidth;
}

struct ScreenPresenter::Impl {
    std::unique_ptr<PresenterWindow> window;
    // The pixels of the surface a bitmap draws into (makeBitmapInSurface),
    // until the surface is lost; null when none was handed out.
    const void* lentPixels = nullptr;
    // The surface of lent pixels could not take the last frame (it was made
    // invalid): the bitmap's host must let it go before it is replaced.
    bool lentSurfaceInvalid = false;
    // The surface holds the last frame as it was put there, unless the window
    // was exposed, resized or shown something else since.
    bool surfaceHoldsLastFrame = false;
    const void* lastSurface = nullptr;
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
    Cursor shownCursor = Cursor::arrow;
};

bool ScreenPresenter::displayAvailable()
{
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

std::unique_ptr<ScreenPresenter> ScreenPresenter::make(const std::string& title, Size size)
{
    if (!displayAvailable())
        return nullptr;
    auto window = makeWindow(title, windowLength(size.width), windowLength(size.height));
    if (!window)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->window = std::move(window);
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
    const auto surface = m_impl->window->surface();
    if (!surface || !bitmapFitsSurface(surface->layout, pixelWidth, pixelHeight))
        return nullptr;
    auto bitmap = BitmapContext::makeDrawingInto(reinterpret_cast<std::uint32_t*>(surface->pixels), pixelWidth, pixelHeight, surface->layout.bytesPerRow, scale);
    if (bitmap) {
        m_impl->lentPixels = surface->pixels;
        // The surface now holds the cleared bitmap, not what was shown.
        m_impl->lastSurface = surface->pixels;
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
    const auto surface = m_impl->window->surface();
    if (!surface)
        return;
    if (surface->pixels != m_impl->lastSurface)
        m_impl->surfaceHoldsLastFrame = false;
    m_impl->lastSurface = surface->pixels;
    if (bitmapFitsSurface(surface->layout, frame.pixelWidth(), frame.pixelHeight())) {
        const DamageRegion changed = changedSinceShown(frame);
        if (!changed.isEmpty())
            sendChanged(frame, surface->pixels, surface->layout.bytesPerRow, changed.disjointRects());
        return;
    }
    // Another size or layout: the window converts and scales.
    m_impl->surfaceHoldsLastFrame = false;
    m_impl->window->sendScaled(frame);
    m_impl->lastSent = { PixelRect { 0, 0, surface->layout.width, surface->layout.height } };
}

bool ScreenPresenter::presentInSurface(const BitmapContext& frame)
{
    // A frame drawn in the surface is already there: it is only sent. The
    // surface is not asked for here, since asking would free the memory of a
    // surface the window has made invalid while the frame still draws into it.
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
    if (!m_impl->window->send(rects)) {
        // The window refuses a surface made invalid (a resize): the display
        // keeps what it had, and the whole frame goes out once a new one is there.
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

void ScreenPresenter::sendChanged(const BitmapContext& frame, std::uint8_t* surface, int bytesPerRow, const std::vector<PixelRect>& rects)
{
    // The window's frame is opaque: what it shows is the frame over black,
    // which for premultiplied pixels is their colour as it stands. So the
    // premultiplied words go to the window unchanged and alpha is ignored.
    const BitmapContext::PremultipliedPixels pixels = frame.premultipliedPixels();
    if (!pixels.rows || !m_impl->window->lockSurface())
        return;
    for (const PixelRect& rect : rects) {
        const std::size_t rowBytes = std::size_t(rect.width()) * 4;
        for (int y = rect.top; y < rect.bottom; ++y)
            std::memcpy(surface + std::ptrdiff_t(y) * bytesPerRow + std::ptrdiff_t(rect.left) * 4, pixels.row(y) + rect.left, rowBytes);
    }
    m_impl->window->unlockSurface();
    sendRects(rects);
}

std::optional<PixelRGBA8> ScreenPresenter::shownPixelAt(int x, int y) const
{
    return m_impl->window->pixelAt(x, y);
}

Size ScreenPresenter::surfaceSize() const
{
    const auto surface = m_impl->window->surface();
    return surface ? Size { double(surface->layout.width), double(surface->layout.height) } : Size {};
}

Point ScreenPresenter::positionOnDisplay() const
{
    return m_impl->window->position();
}

void ScreenPresenter::pumpEvents()
{
    bool sizeChanged = false;
    while (const auto event = m_impl->window->nextEvent()) {
        sizeChanged = sizeChanged || event->kind == PresenterEvent::Kind::sizeChanged;
        deliver(*event);
        // The display lost what it showed, or the surface is a new one: the
        // next frame goes out whole.
        if (!keepsPicture(*event))
            m_impl->surfaceHoldsLastFrame = false;
    }
    // A new size makes the window replace the surface at its next request,
    // freeing the memory a bitmap may draw into: its host lets the bitmap go
    // first, and asks for one in the new surface (which fits again when the
    // window is back to the frame's size).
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

void ScreenPresenter::deliver(const PresenterEvent& event)
{
    using Kind = PresenterEvent::Kind;
    switch (event.kind) {
    case Kind::quit:
        m_shouldClose = true;
        break;
    case Kind::key:
        if (m_escapeCloses && event.text == "Escape")
            m_shouldClose = true;
        else if (m_onKey)
            m_onKey(event.text);
        break;
    case Kind::text:
        if (m_onText)
            m_onText(event.text);
        break;
    case Kind::mouseMoved:
        if (const auto fraction = windowFraction(event.x, event.y)) {
            m_impl->pointerFraction = fraction;
            if (m_onMouseMoved)
                m_onMouseMoved(*fraction);
        }
        break;
    case Kind::mouseButton:
        if (const auto fraction = windowFraction(event.x, event.y); fraction && m_onMouseButton)
            m_onMouseButton(*fraction, event.down, event.clicks);
        break;
    case Kind::wheel:
        if (m_impl->pointerFraction && m_onScroll)
            m_onScroll(*m_impl->pointerFraction, event.steps);
        break;
    case Kind::window:
        if (event.window == ScreenWindowEvent::closeRequested)
            m_shouldClose = true;
        if (m_onWindowEvent)
            m_onWindowEvent(event.window);
        break;
    case Kind::sizeChanged:
        deliverSizeChanged();
        break;
    case Kind::moved:
        if (m_onMoved)
            m_onMoved({ double(event.x), double(event.y) });
        break;
    case Kind::screenChanged:
        if (m_onScreenChanged)
            m_onScreenChanged(event.screen);
        break;
    case Kind::exposed:
        break;
    }
}

void ScreenPresenter::deliverSizeChanged()
{
    m_impl->lastResize = std::chrono::steady_clock::now();
    if (!std::exchange(m_impl->resizing, true) && m_onWindowEvent)
        m_onWindowEvent(ScreenWindowEvent::resizeStarted);
}

std::optional<Point> ScreenPresenter::windowFraction(int x, int y) const
{
    const Size size = m_impl->window->size();
    if (!(size.width > 0) || !(size.height > 0))
        return std::nullopt;
    return Point { (x + 0.5) / size.width, 1 - (y + 0.5) / size.height };
}

void ScreenPresenter::setCursor(Cursor cursor)
{
    if (cursor != m_impl->shownCursor && m_impl->window->setCursor(cursor))
        m_impl->shownCursor = cursor;
}

void ScreenPresenter::moveTo(Point topLeft)
{
    m_impl->window->moveTo(displayPlace(topLeft.x), displayPlace(topLeft.y));
}

void ScreenPresenter::setSize(Size size)
{
    m_impl->window->resize(windowLength(size.width), windowLength(size.height));
}

Point ScreenPresenter::pointerOnDisplay() const
{
    return m_impl->window->pointerOnDisplay();
}

} // namespace platform
