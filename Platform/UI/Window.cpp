/*
 * Keeps a window's geometry, states, content view and sheet, routes input, and draws the view tree
 * into a bitmap. Changes from the desktop or a host go through setters that store the new value
 * and then post a notification, so observers read the new state. Mouse events go to the pointer
 * tracker and keys to an attached sheet first. Drawing repaints just the marked areas while the
 * bitmap fits the content size and scale; otherwise display() prepares a fitting bitmap and paints
 * everything.
 */
#include "Platform/UI/Window.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/DirtyRects.h"
#include "Platform/UI/GeometryValues.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/PointerTracker.h"
#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Lets a window be made by class name. A missing or unreadable contentRect gives an empty content
// area, which display() refuses to draw until the window gets a size.
const ClassRegistrar windowRegistrar({
    Window::className,
    Object::rootClassName,
    "",
    [](const Value& arguments) -> ObjectRef {
        auto* rect = arguments.find("contentRect");
        return std::make_shared<Window>(rect ? rectFromValue(*rect).value_or(Rect {}) : Rect {});
    },
    {},
});

// Pixels for a length in points: rounded up, limited to what a bitmap allows.
// Not a number, and anything not positive, gives 0.
int pixelLength(double points, double scale)
{
    double pixels = std::ceil(points * scale);
    // Written as a negation because every comparison with NaN is false, so NaN ends up here too.
    // 33.4 points at scale 1.5 are 50.1 pixels, so 51.
    if (!(pixels >= 1))
        return 0;
    // Limited before the cast: converting a double beyond the range of int is undefined.
    return static_cast<int>(std::min(pixels, double(Image::maxSide)));
}

// Whether `bitmap` is the one a content area of `size` at `scale` draws into.
bool fits(const BitmapContext* bitmap, Size size, double scale)
{
    // Compares pixels, so at scale 1 a change from 100.2 to 100.8 points keeps the bitmap (101
    // pixels both times). The scale needs its own test: 100 points at 2 and 200 points at 1 are
    // both 200 pixels.
    return bitmap && bitmap->pixelWidth() == pixelLength(size.width, scale) && bitmap->pixelHeight() == pixelLength(size.height, scale)
        && bitmap->backingScale() == scale;
}

// Separate areas a window draws again at most, before it joins the closest.
constexpr std::size_t maxDirtyRects = 4;

void clear(GraphicsContext& context, const Rect& area)
{
    GraphicsStateSaver saver(context);
    // Copy replaces the pixels; painting a transparent colour over them in the usual way would
    // leave them as they were. The saver puts the operation and colour back for the views that
    // draw next.
    context.setCompositingOperation(CompositingOperation::copy);
    context.setFillColor(Color::clear());
    context.fillRect(area);
}

double sanitizedScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

} // namespace

// The environment gets two callbacks: one computes the values, with the window's own appearance
// over the desktop's, and the other tells the content view. Both capture this, which works because
// a window is neither copied nor moved.
Window::Window(Rect contentRect, double backingScale)
    : m_contentRect(contentRect)
    , m_backingScale(sanitizedScale(backingScale))
    , m_pointer(std::make_unique<PointerTracker>(*this))
    , m_environment(
          [this] { return EnvironmentOverrides { .colorScheme = m_appearance }.applied(ViewEnvironment::system(m_backingScale)); },
          [this] {
              if (m_contentView)
                  m_contentView->environmentMayHaveChanged();
          })
{
}

Window::~Window()
{
    m_pointer = nullptr; // its tool tip leaves the content view first
    // Someone else may still hold the sheet, and its plain pointer to this window would dangle.
    if (m_attachedSheet)
        m_attachedSheet->m_sheetParent = nullptr;
    if (m_contentView)
        m_contentView->moveToWindow(nullptr);
}

void Window::setContentOrigin(Point origin)
{
    if (origin == m_contentRect.origin)
        return;
    m_contentRect.origin = origin;
    post(WindowNotification::didMove);
}

void Window::setContentSize(Size size)
{
    // The minimum wins over a smaller maximum: with a minimum of 200 and a maximum of 100, a
    // request for 150 becomes 200 here and stays 200 below.
    size.width = std::max(size.width, m_contentMinSize.width);
    size.height = std::max(size.height, m_contentMinSize.height);
    if (m_contentMaxSize) {
        size.width = std::min(size.width, std::max(m_contentMaxSize->width, m_contentMinSize.width));
        size.height = std::min(size.height, std::max(m_contentMaxSize->height, m_contentMinSize.height));
    }
    // Compared after limiting, so dragging past a limit the window already sits at posts nothing.
    const bool changed = size != m_contentRect.size;
    m_contentRect.size = size;
    // Done even when the size is the same, which puts back a content view whose frame was changed
    // elsewhere. It precedes the post, so observers find the view already resized.
    if (m_contentView)
        m_contentView->setFrame({ { 0, 0 }, size });
    if (changed)
        post(WindowNotification::didResize);
}

void Window::setBackingScale(double scale)
{
    const double old = m_backingScale;
    m_backingScale = sanitizedScale(scale);
    if (m_backingScale == old)
        return;
    // The bitmap is left alone here: fits() compares the scale, so the next drawing replaces it.
    m_environment.update();
    NotificationCenter::defaultCenter().post(WindowNotification::didChangeBackingProperties, this,
        { { WindowNotification::oldScaleFactorKey, old } });
}

void Window::setAppearance(std::optional<ColorScheme> appearance)
{
    m_appearance = appearance;
    m_environment.update();
}

void Window::setScreenNumber(int screen)
{
    if (screen == m_screenNumber)
        return;
    m_screenNumber = screen;
    post(WindowNotification::didChangeScreen);
}

void Window::post(const char* name)
{
    NotificationCenter::defaultCenter().post(name, this);
}

template<typename Change>
void Window::changingOcclusion(Change change)
{
    // Compares the combined state, not single flags: ordering a miniaturized window front sets
    // m_visible but posts no occlusion change, as the window still can't be seen.
    const bool before = occlusionStateVisible();
    change();
    if (occlusionStateVisible() != before)
        post(WindowNotification::didChangeOcclusionState);
}

void Window::makeKeyAndOrderFront()
{
    orderFront();
    makeKeyWindow();
}

void Window::orderFront()
{
    changingOcclusion([this] { m_visible = true; });
}

void Window::orderOut()
{
    resignKeyWindow();
    changingOcclusion([this] { m_visible = false; });
}

void Window::makeKeyWindow()
{
    // Key and main are tested separately, and each flag is set before its post. A repeated call
    // therefore posts nothing.
    if (!m_key) {
        m_key = true;
        post(WindowNotification::didBecomeKey);
    }
    if (!m_main) {
        m_main = true;
        post(WindowNotification::didBecomeMain);
    }
}

void Window::resignKeyWindow()
{
    if (m_key) {
        m_key = false;
        post(WindowNotification::didResignKey);
    }
    if (m_main) {
        m_main = false;
        post(WindowNotification::didResignMain);
    }
}

void Window::miniaturize()
{
    if (m_miniaturized)
        return;
    resignKeyWindow();
    // The post sits inside the change, so observers hear did-miniaturize before
    // did-change-occlusion-state.
    changingOcclusion([this] {
        m_miniaturized = true;
        post(WindowNotification::didMiniaturize);
    });
}

void Window::deminiaturize()
{
    if (!m_miniaturized)
        return;
    changingOcclusion([this] {
        m_miniaturized = false;
        post(WindowNotification::didDeminiaturize);
    });
}

void Window::close()
{
    post(WindowNotification::willClose);
    // Ends a resize still under way, so its start notification gets its matching end before the
    // window disappears. Closing releases nothing: the content view stays and the window can be
    // shown again.
    endLiveResize();
    orderOut();
}

void Window::beginLiveResize()
{
    if (m_inLiveResize)
        return;
    m_inLiveResize = true;
    post(WindowNotification::willStartLiveResize);
}

void Window::endLiveResize()
{
    if (!m_inLiveResize)
        return;
    m_inLiveResize = false;
    post(WindowNotification::didEndLiveResize);
}

void Window::setFullyObscured(bool obscured)
{
    changingOcclusion([this, obscured] { m_fullyObscured = obscured; });
}

void Window::handleScreenEvent(ScreenWindowEvent event)
{
    switch (event) {
    case ScreenWindowEvent::shown:
        // A newly mapped window is visible until the server says otherwise.
        changingOcclusion([this] {
            // Both flags change in one step, so at most one occlusion notification follows. A
            // covered report left from an earlier showing would otherwise keep the window counted
            // as unseen.
            m_fullyObscured = false;
            m_visible = true;
        });
        return;
    case ScreenWindowEvent::hidden:
        orderOut();
        return;
    // The desktop's focus on one of our windows is the application's: it
    // becomes active before its window becomes key, and resigns after.
    case ScreenWindowEvent::focusGained:
        Application::shared().activate();
        makeKeyWindow();
        return;
    case ScreenWindowEvent::focusLost:
        resignKeyWindow();
        Application::shared().resignActive();
        return;
    case ScreenWindowEvent::minimized:
        miniaturize();
        return;
    case ScreenWindowEvent::restored:
        deminiaturize();
        return;
    case ScreenWindowEvent::closeRequested:
        close();
        return;
    case ScreenWindowEvent::unobscured:
    case ScreenWindowEvent::partiallyObscured:
        setFullyObscured(false);
        return;
    case ScreenWindowEvent::fullyObscured:
        setFullyObscured(true);
        return;
    case ScreenWindowEvent::resizeStarted:
        beginLiveResize();
        return;
    case ScreenWindowEvent::resizeEnded:
        endLiveResize();
        return;
    }
}

void Window::setContentView(std::shared_ptr<View> view)
{
    if (view == m_contentView)
        return;
    // The tracker lets go while the old view is still in the window.
    m_pointer->cancel();
    // The local keeps the old view alive while it leaves, and contentView() is already null by
    // then.
    if (auto old = std::move(m_contentView)) {
        m_contentView = nullptr;
        old->moveToWindow(nullptr);
    }
    if (!view)
        return;
    // A view can be the content of one window only, so the other window gives it up first through
    // this same method.
    if (view->m_window && view->m_window != this && view->m_window->m_contentView == view)
        view->m_window->setContentView(nullptr);
    view->removeFromSuperview();
    m_contentView = view;
    // The frame is set before the view joins, so it enters the window at its final size.
    view->setFrame({ { 0, 0 }, m_contentRect.size });
    view->moveToWindow(this);
    view->environmentMayHaveChanged();
}

void Window::beginSheet(std::shared_ptr<Window> sheet)
{
    // A window as its own sheet would own itself and never be freed; a sheet of another window is
    // refused because it can point back to one parent only.
    if (!sheet || m_attachedSheet || sheet.get() == this || sheet->m_sheetParent)
        return;
    // Set before the sheet is shown, so observers of its notifications can already ask for its
    // parent.
    sheet->m_sheetParent = this;
    m_attachedSheet = std::move(sheet);
    m_attachedSheet->makeKeyAndOrderFront();
}

void Window::endSheet(Window& sheet)
{
    if (m_attachedSheet.get() != &sheet)
        return;
    // The parent may hold the last reference; without this local, orderOut() below would run on a
    // destroyed window.
    auto keepAlive = std::move(m_attachedSheet);
    m_attachedSheet = nullptr;
    sheet.m_sheetParent = nullptr;
    sheet.orderOut();
}

View* Window::hitTest(Point point)
{
    return m_contentView ? m_contentView->hitTest(point) : nullptr;
}

bool Window::sendEvent(const MouseEvent& event)
{
    if (m_attachedSheet)
        return false; // the sheet in front is all a person can reach
    // The copy names this window as the target, whatever the sender filled in.
    MouseEvent routed = event;
    routed.window = this;
    switch (event.type) {
    case MouseEventType::leftMouseDown:
        return m_pointer->mouseDown(routed);
    case MouseEventType::leftMouseDragged:
        m_pointer->mouseDragged(routed);
        return m_pointer->pointerOwner() != nullptr;
    case MouseEventType::leftMouseUp: {
        // Asked before the release is delivered, so the result tells whether a view held the
        // pointer when the button came up.
        const bool held = m_pointer->pointerOwner() != nullptr;
        m_pointer->mouseUp(routed);
        return held;
    }
    case MouseEventType::scrollWheel:
        return m_pointer->scrollWheel(routed);
    case MouseEventType::mouseMoved:
        break;
    }
    // The tracker follows every move that gets here; the accepts flag holds back the monitors
    // alone.
    m_pointer->mouseMoved(routed);
    if (!m_acceptsMouseMovedEvents)
        return false;
    // A monitor may remove itself or others while it runs: walk a copy.
    const auto monitors = m_mouseMovedMonitors;
    // Because of the copy, a monitor removed by an earlier one during this walk still gets this
    // event.
    for (const auto& [id, monitor] : monitors) {
        if (monitor)
            monitor(routed);
    }
    return !monitors.empty();
}

bool Window::sendEvent(const KeyEvent& event)
{
    // Repeats down a chain of sheets, so Escape closes a popover in the front-most sheet, not in
    // this window.
    if (m_attachedSheet)
        return m_attachedSheet->sendEvent(event);
    if (event.key == Key::escape && closeFrontTransientPopover())
        return true;
    return keyDown(event);
}

bool Window::closeFrontTransientPopover()
{
    if (!m_contentView)
        return false;
    const auto& subviews = m_contentView->subviews();
    // Walked from the end, where the front-most subview is. Popovers that aren't transient are
    // passed over, not treated as a stop.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        auto* bubble = dynamic_cast<PopoverFrameView*>(it->get());
        auto popover = bubble ? bubble->popover() : nullptr;
        if (popover && popover->behavior() == PopoverBehavior::transient) {
            // Returns right after closing, since that may change the list being walked.
            popover->close();
            return true;
        }
    }
    return false;
}

Cursor Window::currentCursor() const
{
    return m_pointer->cursor();
}

bool Window::needsDisplay() const
{
    return m_contentView && !m_contentView->isHidden() && m_contentView->needsDisplayInTree();
}

bool Window::displayIfNeeded()
{
    if (!needsDisplay())
        return false;
    if (!m_contentView || !fits(m_bitmap.get(), m_contentRect.size, m_backingScale))
        return display();
    // The bitmap still holds the last drawing: only what the views marked
    // since is drawn again (a ripple of the water, not the whole panel). The
    // context's user space is the content view's bounds space, as in display().
    const Rect whole { {}, m_contentRect.size };
    std::vector<Rect> marked;
    m_contentView->collectDirtyRects({}, whole, marked);
    const auto areas = mergedDirtyRects(std::move(marked), maxDirtyRects);
    if (areas.size() == 1 && intersectRects(areas.front(), whole) == whole)
        return display(); // a saver's frame: everything, as one whole drawing
    BitmapContext& context = *m_bitmap;
    for (const Rect& area : areas) {
        // One saver for each area: clips intersect, so without restoring, a second area apart from
        // the first would be clipped to nothing.
        GraphicsStateSaver saver(context);
        context.clipToRect(area);
        // Old pixels go first, or translucent drawing would build up on top of them.
        clear(context, area);
        m_contentView->display(context, area);
    }
    // One pass counts once, however many areas it drew.
    ++m_displayCount;
    return true;
}

bool Window::prepareBitmap()
{
    int width = pixelLength(m_contentRect.size.width, m_backingScale);
    int height = pixelLength(m_contentRect.size.height, m_backingScale);
    if (width == 0 || height == 0)
        return false;
    if (fits(m_bitmap.get(), m_contentRect.size, m_backingScale))
        return true;
    m_bitmap = nullptr; // before a new one: a maker may hand out the memory the old one draws into
    if (m_bitmapMaker)
        m_bitmap = m_bitmapMaker(width, height, m_backingScale);
    // Catches a missing maker, one that returned null and one whose bitmap has the wrong size or
    // scale.
    if (!fits(m_bitmap.get(), m_contentRect.size, m_backingScale))
        m_bitmap = BitmapContext::make(width, height, m_backingScale);
    return m_bitmap != nullptr;
}

void Window::setBitmapMaker(BitmapMaker maker)
{
    m_bitmapMaker = std::move(maker);
    discardBitmap();
}

void Window::discardBitmap()
{
    m_bitmap = nullptr;
    // The picture went with the bitmap: the whole tree is drawn again.
    if (m_contentView)
        m_contentView->setNeedsDisplay(true);
}

bool Window::display()
{
    // Doesn't ask whether anything needs display. Without a content view the bitmap is still
    // cleared and the drawing counted.
    if (!prepareBitmap())
        return false;
    BitmapContext& context = *m_bitmap;
    {
        // The context holds a fill of the whole bitmap back until something
        // else draws: when the view covers itself with an opaque fill (a
        // saver's black and its renderer's background), this clear paints
        // nothing, and the last of those fills paints only what the previous
        // frame drew over the same colour.
        clear(context, context.bounds());
    }
    if (m_contentView)
        m_contentView->display(context);
    ++m_displayCount;
    return true;
}

std::optional<Image> Window::renderToImage()
{
    // Success means m_bitmap is set, so it can be used below without a test.
    if (!display())
        return std::nullopt;
    return m_bitmap->makeImage();
}

Window::MonitorID Window::addMouseMovedMonitor(MouseMovedMonitor monitor)
{
    // Ids count up and aren't handed out again after a removal, so a stale id can't remove a newer
    // monitor.
    const MonitorID id = m_nextMonitorID++;
    m_mouseMovedMonitors.emplace_back(id, std::move(monitor));
    return id;
}

void Window::removeMouseMovedMonitor(MonitorID id)
{
    std::erase_if(m_mouseMovedMonitors, [&](const auto& entry) { return entry.first == id; });
}

void Window::sendMouseMoved(Point locationInWindow, double timestamp)
{
    sendEvent(MouseEvent { locationInWindow, timestamp, this, MouseEventType::mouseMoved });
}

} // namespace platform
