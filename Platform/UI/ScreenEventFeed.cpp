#include "Platform/UI/ScreenEventFeed.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <optional>

namespace platform {

namespace {

// The keys a window takes by name, as the presenter names them.
std::optional<Key> namedKey(const std::string& name)
{
    if (name == "Return")
        return Key::returnKey;
    if (name == "Escape")
        return Key::escape;
    if (name == "Space")
        return Key::space;
    if (name == "Tab")
        return Key::tab;
    if (name == "Backspace")
        return Key::deleteBackward;
    return std::nullopt;
}

// The display counts pixels down from its top-left corner; windows count
// points up. A window whose top-left corner is at (x, y) on the display has
// its content's origin at (x, -(y + height)): the display's top edge is 0.
Point originForTopLeft(Point topLeft, double height) { return { topLeft.x, -(topLeft.y + height) }; }
Point topLeftForOrigin(Point origin, double height) { return { origin.x, -(origin.y + height) }; }

} // namespace

ScreenEventFeed::ScreenEventFeed(ScreenPresenter& presenter, Window& window)
    : m_presenter(presenter)
    , m_window(window)
{
    m_presenter.setEscapeCloses(false);
    m_presenter.setMouseButtonHandler([this](Point fraction, bool down, int clickCount) {
        m_pressed = down;
        if (down)
            m_clickCount = clickCount;
        sendPointer(fraction, down ? MouseEventType::leftMouseDown : MouseEventType::leftMouseUp, m_clickCount);
    });
    m_presenter.setMouseMovedHandler([this](Point fraction) {
        sendPointer(fraction, m_pressed ? MouseEventType::leftMouseDragged : MouseEventType::mouseMoved, m_pressed ? m_clickCount : 0);
    });
    m_presenter.setScrollHandler([this](Point fraction, Point steps) {
        // A step to the right shows what lies to the right; one away from
        // the person what lies above.
        sendPointer(fraction, MouseEventType::scrollWheel, 0, { -steps.x * pointsPerWheelStep, steps.y * pointsPerWheelStep });
    });
    m_presenter.setKeyHandler([this](const std::string& name) { sendKey(name); });
    m_presenter.setTextHandler([this](const std::string& text) {
        // A space came as its key already.
        if (text != " ")
            frontWindow().sendEvent(KeyEvent::typing(text));
        requestTurn();
    });
    m_presenter.setWindowEventHandler([this](ScreenWindowEvent event) { screenEvent(event); });
    m_presenter.setScreenChangedHandler([this](int screen) { forEachShownWindow([&](Window& shown) { shown.setScreenNumber(screen); }); });
    m_presenter.setMovedHandler([this](Point topLeft) { presenterMoved(topLeft); });
    m_moveObserver = NotificationCenter::defaultCenter().addObserver(WindowNotification::didMove, nullptr, [this](const Notification& note) {
        if (note.sender == static_cast<const void*>(&frontWindow()))
            windowMoved();
    });
    presenterMoved(m_presenter.positionOnDisplay());
}

ScreenEventFeed::~ScreenEventFeed()
{
    NotificationCenter::defaultCenter().removeObserver(m_moveObserver);
    m_presenter.setMouseButtonHandler(nullptr);
    m_presenter.setMouseMovedHandler(nullptr);
    m_presenter.setScrollHandler(nullptr);
    m_presenter.setKeyHandler(nullptr);
    m_presenter.setTextHandler(nullptr);
    m_presenter.setWindowEventHandler(nullptr);
    m_presenter.setScreenChangedHandler(nullptr);
    m_presenter.setMovedHandler(nullptr);
    m_presenter.setEscapeCloses(true);
}

Window& ScreenEventFeed::frontWindow() const
{
    Window* front = &m_window;
    while (front->attachedSheet())
        front = front->attachedSheet();
    return *front;
}

template<typename Visit>
void ScreenEventFeed::forEachShownWindow(const Visit& visit) const
{
    for (Window* shown = &m_window; shown; shown = shown->attachedSheet())
        visit(*shown);
}

void ScreenEventFeed::sendPointer(Point fraction, MouseEventType type, int clickCount, Point scrollingDelta)
{
    Window& front = frontWindow();
    const Size size = front.contentSize();
    const Point display = m_presenter.pointerOnDisplay();
    MouseEvent event;
    event.locationInWindow = { fraction.x * size.width, fraction.y * size.height };
    event.timestamp = RunLoop::main().now();
    event.window = &front;
    event.type = type;
    event.clickCount = clickCount;
    event.locationOnScreen = Point { display.x, -display.y };
    event.scrollingDelta = scrollingDelta;
    front.sendEvent(event);
    // The press may have brought a sheet in front, or taken it away.
    m_presenter.setCursor(frontWindow().currentCursor());
    requestTurn();
}

void ScreenEventFeed::requestTurn()
{
    if (*m_turnRequested)
        return;
    *m_turnRequested = true;
    RunLoop::main().perform([requested = m_turnRequested] { *requested = false; });
}

void ScreenEventFeed::sendKey(const std::string& name)
{
    requestTurn();
    if (m_keyFilter && m_keyFilter(name))
        return;
    const auto key = namedKey(name);
    if (!key)
        return; // its text follows, if it types any
    // A window that takes no Escape (a plain window) is left as the desktop
    // leaves an application's: it closes.
    if (!frontWindow().sendEvent(KeyEvent::named(*key)) && *key == Key::escape)
        m_presenter.requestClose();
}

void ScreenEventFeed::screenEvent(ScreenWindowEvent event)
{
    switch (event) {
    case ScreenWindowEvent::unobscured:
    case ScreenWindowEvent::partiallyObscured:
    case ScreenWindowEvent::fullyObscured:
        m_displayCovers = event == ScreenWindowEvent::fullyObscured;
        break;
    default:
        forEachShownWindow([&](Window& shown) { shown.handleScreenEvent(event); });
        break;
    }
    applyCovering();
    requestTurn();
}

void ScreenEventFeed::applyCovering()
{
    const Window& front = frontWindow();
    forEachShownWindow([&](Window& shown) { shown.setFullyObscured(m_displayCovers || &shown != &front); });
}

bool ScreenEventFeed::presentIfNeeded()
{
    Window& front = frontWindow();
    if (m_shown != &front) {
        // A sheet came in front or went: the display shows the new front
        // window whole, at its size, where the display's window is.
        m_shown = &front;
        const double scale = front.backingScale();
        m_presenter.setSize({ front.contentSize().width * scale, front.contentSize().height * scale });
        front.discardBitmap();
        applyCovering();
        presenterMoved(m_presenter.positionOnDisplay());
    }
    if (!front.displayIfNeeded() || !front.bitmap())
        return false;
    m_presenter.present(*front.bitmap());
    return true;
}

void ScreenEventFeed::windowMoved()
{
    if (m_followingPresenter)
        return;
    const Window& front = frontWindow();
    m_presenter.moveTo(topLeftForOrigin(front.contentRect().origin, front.contentSize().height));
}

void ScreenEventFeed::presenterMoved(Point topLeft)
{
    // The windows follow the display's window without moving it again.
    m_followingPresenter = true;
    forEachShownWindow([&](Window& shown) { shown.setContentOrigin(originForTopLeft(topLeft, shown.contentSize().height)); });
    m_followingPresenter = false;
}

} // namespace platform
