#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/DynamicColor.h"
#include "Platform/UI/View.h"

#include <memory>

namespace platform {

// Shows part of a larger document view through a clip view that fills the
// scroll view. The scroll point is the document point shown at the clip
// view's bottom-left corner; it always stays within the document (0, 0 when
// the document is no larger than the clip). Scrollers are overlays: they take
// no room from the content. The vertical scroller runs along the trailing
// edge: the right, or the left in a right-to-left environment, where a
// document narrower than the clip sits at the right, so the room it leaves
// lies under the scroller there as it does in left to right.
//
// Ownership: the scroll view owns its clip view, which owns the document view.
// [main thread]
class HV_EXPORT ScrollView : public View {
public:
    static constexpr const char* className = "NSScrollView";

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    std::string runtimeClassName() const override { return className; }

    // The document takes its place at the document origin; the scroll point
    // starts at 0, 0.
    void setDocumentView(std::shared_ptr<View> view);
    View* documentView() const { return m_documentView.get(); }
    // The view that clips the document.
    View& contentView() const { return *m_clipView; }
    // The size of the visible area.
    Size contentSize() const;

    Point scrollPoint() const { return m_scrollPoint; }
    // Scrolls so the point is at the visible area's bottom-left corner, kept
    // within the document; a coordinate that is not finite counts as 0.
    void scrollToPoint(Point point);
    void scrollBy(double dx, double dy);
    // The document's visible part, in the document's coordinates.
    Rect documentVisibleRect() const;

    bool hasVerticalScroller() const { return m_hasVerticalScroller; }
    void setHasVerticalScroller(bool on);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool on);
    // The control background until a caller gives one.
    const DynamicColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const DynamicColor& color);

    void resizeSubviewsWithOldSize(Size oldSize) override;
    // A changed direction moves the scroller and the document.
    void viewEnvironmentDidChange() override;
    void drawRect(Rect dirtyRect) override;

    // Scrolls the document so the rectangle (in this view's bounds, as a
    // descendant hands it up) lies in the visible area, its top first when
    // it is taller than the area; then the scroll views around this one.
    bool scrollRectToVisible(const Rect& rect) override;
    // The wheel scrolls the document while there is more of it to show.
    bool scrollWheel(const MouseEvent& event) override;

    class Scroller;

private:
    // Places the document for the scroll point, after clamping it again.
    void tile();
    Point maximumScrollPoint() const;

    std::shared_ptr<View> m_clipView;
    std::shared_ptr<View> m_documentView;
    std::shared_ptr<Scroller> m_scroller;
    Point m_scrollPoint;
    bool m_hasVerticalScroller = false;
    bool m_drawsBackground = true;
    DynamicColor m_backgroundColor = NamedColor::controlBackground;
};

} // namespace platform
