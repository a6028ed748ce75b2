#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Popover.h"
#include "Platform/UI/View.h"

#include <memory>

namespace platform {

// The bubble of a shown popover: a rounded panel with an arrow on the edge
// facing the rectangle it points at, holding the popover's content.
// [main thread]
class HV_EXPORT PopoverFrameView : public View {
public:
    static constexpr const char* className = "_NSPopoverFrame";

    PopoverFrameView(std::weak_ptr<Popover> popover, Rect frame, RectEdge arrowEdge, double arrowPosition);

    std::string runtimeClassName() const override { return className; }

    // Null once the popover is gone.
    std::shared_ptr<Popover> popover() const { return m_popover.lock(); }
    // Where the arrow sits: the edge of the bubble and its offset along it.
    RectEdge arrowEdge() const { return m_arrowEdge; }
    double arrowPosition() const { return m_arrowPosition; }
    // Moves the bubble and its arrow.
    void place(Rect frame, RectEdge arrowEdge, double arrowPosition);
    // The bubble without its arrow, in this view's bounds.
    Rect bubbleRect() const;

    void drawRect(Rect dirtyRect) override;

private:
    std::weak_ptr<Popover> m_popover; // the popover owns the frame view's place, not its life
    RectEdge m_arrowEdge;
    double m_arrowPosition;
};

} // namespace platform
