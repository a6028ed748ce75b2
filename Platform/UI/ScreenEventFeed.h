#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/ScreenWindowEvent.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ScreenPresenter;
class Window;

// Shows a window on the display through a presenter and feeds it what the
// window system says, as a desktop does an application's window: the
// pointer (presses with their click counts, drags, moves, the wheel) at the
// window's points, keys and typed text (Window::sendEvent), the window's
// states and screen (Window::handleScreenEvent), and its moves both ways; it
// shows the cursor the window asks for. The presenter shows the window in
// front: the window, or the sheet attached to it (or that sheet's sheet), at
// that window's size; the windows behind it count as covered.
//
// Holds the presenter and the window without owning them: both outlive the
// feed, which takes its handlers off the presenter when it goes.
// [main thread]
class HV_EXPORT ScreenEventFeed {
public:
    ScreenEventFeed(ScreenPresenter& presenter, Window& window);
    ~ScreenEventFeed();
    ScreenEventFeed(const ScreenEventFeed&) = delete;
    ScreenEventFeed& operator=(const ScreenEventFeed&) = delete;

    // A key the host takes before the window, by its name as the presenter
    // gives it: true when the host handled it (a gallery's shortcuts).
    using KeyFilter = std::function<bool(const std::string& keyName)>;
    void setKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }

    // The window in front, which the presenter shows.
    Window& frontWindow() const;
    // Draws the window in front when some view of it needs display and shows
    // the drawing. True when a frame went to the display.
    bool presentIfNeeded();

    // Points one step of the wheel scrolls.
    static constexpr double pointsPerWheelStep = 32;

private:
    void sendPointer(Point fraction, MouseEventType type, int clickCount, Point scrollingDelta = {});
    void sendKey(const std::string& name);
    void screenEvent(ScreenWindowEvent event);
    // Every window shown in the presenter's window, the front one last.
    template<typename Visit>
    void forEachShownWindow(const Visit& visit) const;
    // Marks the windows behind the front one, and all while the display
    // covers its window, as covered.
    void applyCovering();
    void windowMoved();
    void presenterMoved(Point topLeft);
    // Makes sure a turn of the main loop follows: its observers draw what
    // the event changed, also where no timer would turn the loop.
    void requestTurn();

    ScreenPresenter& m_presenter; // non-owning: outlives the feed
    Window& m_window;             // non-owning: outlives the feed
    // The front window last presented; only compared, never followed.
    const Window* m_shown = nullptr;
    KeyFilter m_keyFilter;
    bool m_pressed = false;
    int m_clickCount = 0;
    bool m_displayCovers = false;
    NotificationCenter::Token m_moveObserver = 0;
    bool m_followingPresenter = false;
    // Set while a turn is asked for and has not come; shared with the block
    // that asks, which may outlive the feed.
    std::shared_ptr<bool> m_turnRequested = std::make_shared<bool>(false);
};

} // namespace platform
