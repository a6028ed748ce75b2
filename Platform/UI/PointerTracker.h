#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <memory>
#include <string>

namespace platform {

class Button;
class DeclarativeView;
class Timer;
class View;

// Carries a window's pointer to its declarative views: a press goes to the
// front-most view under it that takes presses (its nearest such ancestor),
// which then sees the drags and the release wherever they happen (a plain
// button under it, where no such view is, is clicked on a release inside
// it); a pointer
// that rests on a view with a tool tip shows the tip after a short delay,
// and moving off or pressing hides it. Points are in the root view's frame
// space (the window's content area). The host owns the tracker beside the
// root view. [main thread]
class HV_EXPORT PointerTracker {
public:
    explicit PointerTracker(std::shared_ptr<View> root);
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // True when a view took the press.
    bool mouseDown(Point point);
    void mouseDragged(Point point);
    void mouseUp(Point point);
    void mouseMoved(Point point);

    // The view holding the press; null between presses.
    DeclarativeView* pressedView() const { return m_pressed.get(); }
    // The tip shown now, empty when none.
    std::string shownToolTip() const;

    static constexpr double toolTipDelay = 0.6;

private:
    Point toView(const View& view, Point point) const;
    void hideToolTip();
    void showToolTip();

    std::shared_ptr<View> m_root;
    std::shared_ptr<DeclarativeView> m_pressed; // kept alive through its gesture
    std::shared_ptr<Button> m_pressedButton;
    std::weak_ptr<View> m_hovered;
    Point m_hoverPoint;
    std::shared_ptr<Timer> m_toolTipTimer;
    std::shared_ptr<View> m_toolTipView;
};

} // namespace platform
