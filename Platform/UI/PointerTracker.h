#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Cursor.h"

#include <memory>
#include <string>

namespace platform {

class Timer;
class View;
class Window;
struct MouseEvent;

// Carries a window's pointer to its views, as Window::sendEvent hands it
// over. A press first closes every transient popover of the window that it
// falls outside of, and then does nothing else; otherwise it goes to the
// view under it and on up through the superviews until one takes it. That
// view keeps the pointer: it alone hears the drags and the release,
// wherever they happen, and when it says so (mouseDownCanMoveWindow) the
// drags move the window with the pointer. A pointer that rests on a view
// with a tool tip shows the tip after a short delay; moving off or pressing
// hides it. Each pointer event picks the cursor from the cursor rectangles
// of the views under it.
//
// The window owns its tracker; the tracker keeps the view holding the
// pointer alive until the release. [main thread]
class HV_EXPORT PointerTracker {
public:
    explicit PointerTracker(Window& window);
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // True when the press did something: closed a popover, or a view took it.
    bool mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    // True when a view under the pointer scrolled.
    bool scrollWheel(const MouseEvent& event);
    void mouseMoved(const MouseEvent& event);
    // Lets the pointer go without a release (the content went away).
    void cancel();

    // The view holding the pointer; null between presses.
    View* pointerOwner() const { return m_owner.get(); }
    Cursor cursor() const { return m_cursor; }
    // The tip shown now, empty when none.
    std::string shownToolTip() const;

    static constexpr double toolTipDelay = 0.6;

private:
    View* root() const;
    Point inRoot(Point locationInWindow) const;
    Point onScreen(const MouseEvent& event) const;
    bool closeTransientPopovers(Point pointInRoot);
    void updateCursor(Point locationInWindow);
    void hideToolTip();
    void showToolTip();

    Window& m_window; // non-owning: the window owns this tracker
    std::shared_ptr<View> m_owner;
    bool m_movesWindow = false;
    Point m_dragStartOnScreen;
    Point m_windowStart;
    Cursor m_cursor = Cursor::arrow;
    std::weak_ptr<View> m_hovered;
    Point m_hoverPoint;
    std::shared_ptr<Timer> m_toolTipTimer;
    std::shared_ptr<View> m_toolTipView;
};

} // namespace platform
