#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class View;
class PopoverFrameView;

// The edges of a rectangle, with the platform's values (y up: minY is the bottom).
enum class RectEdge { minX = 0, minY = 1, maxX = 2, maxY = 3 };

enum class PopoverBehavior {
    applicationDefined, // closes only when asked
    transient,          // a press outside it in its window closes it too
};

// Content shown in a bubble beside a rectangle of a view, with an arrow
// pointing at it. The bubble floats over the window's content (it joins the
// root view of the positioning view's window as its front-most subview) on
// the preferred side of the rectangle, or on the opposite side when the
// window has no room there; it is kept inside the window.
//
// A popover shown from a view inside another popover's bubble (a menu it
// opened) belongs to that popover: a press inside it counts as inside the
// other too, and it closes when the other closes.
//
// Ownership: whoever shows the popover owns it; the bubble view, owned by the
// window's root view while shown, refers back to it weakly, and so does a
// popover to the popovers it opened. Dropping a shown popover takes its
// bubble away (without the close handler).
// [main thread]
class HV_EXPORT Popover : public Object {
public:
    static constexpr const char* className = "NSPopover";
    // The arrow's length, and the room kept between the bubble and the window's edges.
    static constexpr double arrowLength = 10;
    static constexpr double windowMargin = 4;

    Popover();
    ~Popover() override;

    std::string runtimeClassName() const override { return className; }

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    // The content fills the bubble at its frame's size when shown.
    void setContentView(std::shared_ptr<View> view);

    PopoverBehavior behavior() const { return m_behavior; }
    void setBehavior(PopoverBehavior behavior) { m_behavior = behavior; }

    // Runs after the popover closed, however it closed (close() or a click
    // outside), never when it was not shown.
    void setOnDidClose(std::function<void()> handler) { m_onDidClose = std::move(handler); }

    // Shows the content beside `positioningRect` (in `positioningView`'s
    // bounds space); a shown popover moves. False, showing nothing, without
    // content or when the view is in no window's view tree.
    bool show(Rect positioningRect, View& positioningView, RectEdge preferredEdge);
    void close();
    bool isShown() const;

    // The side of the rectangle the bubble went to (the preferred edge, or
    // its opposite), and the bubble's frame in the root view's bounds.
    RectEdge shownEdge() const { return m_shownEdge; }
    Rect frameInRoot() const;

    // Whether a point of the root view's bounds lies on the shown bubble or
    // on a bubble of a popover opened from it.
    bool containsPointInTree(Point point) const;
    // What a press at `point` of the root view's bounds does to this
    // popover: a transient one that does not contain it (containsPointInTree)
    // closes. True when it closed.
    bool handleClickOutside(Point point);

private:
    void dismiss(bool notify);
    // The popover whose bubble holds `view`, when one does.
    static std::shared_ptr<Popover> enclosingPopover(View& view);

    std::shared_ptr<View> m_contentView;
    std::shared_ptr<PopoverFrameView> m_frameView;
    PopoverBehavior m_behavior = PopoverBehavior::applicationDefined;
    RectEdge m_shownEdge = RectEdge::minY;
    std::function<void()> m_onDidClose;
    std::vector<std::weak_ptr<Popover>> m_children; // shown from inside this one's bubble
};

} // namespace platform
