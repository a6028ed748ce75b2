#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/Cursor.h"
#include "Platform/UI/UserInterfaceLayoutDirection.h"
#include "Platform/UI/ViewEnvironment.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GraphicsContext;
class Window;
struct KeyEvent;
struct MouseEvent;

// A rectangle of a window's content that draws itself and holds subviews.
// Coordinates are y-up: a view's frame is in its superview's bounds space, and
// its bounds (origin, plus the frame's size) are its own space.
//
// Ownership: a view owns its subviews. Its superview and window pointers are
// non-owning; a superview clears them in its subviews when it goes away, and
// a window clears them when its content view leaves it.
// [main thread]
class HV_EXPORT View : public Object {
public:
    static constexpr const char* className = "NSView";

    explicit View(Rect frame = {});
    ~View() override;

    View(const View&) = delete;
    View& operator=(const View&) = delete;

    std::string runtimeClassName() const override { return className; }

    // --- Geometry. ---
    // A changed frame posts frame-did-change, and a changed size or bounds
    // origin bounds-did-change (ViewNotification.h), with the view as sender.
    Rect frame() const { return m_frame; }
    // A new size resizes the subviews by their autoresizing masks.
    void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    Rect bounds() const { return { m_boundsOrigin, m_frame.size }; }
    void setBoundsOrigin(Point origin);

    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask & AutoresizingMask::all; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // Applies each subview's mask after this view's size changed from `oldSize`.
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    // Applies this view's mask after its superview's size changed from `oldSuperviewSize`.
    virtual void resizeWithOldSuperviewSize(Size oldSuperviewSize);

    // --- The view tree. ---
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // Adds `view` above every other subview, taking it from its old superview.
    // A null view, this view itself or one of its ancestors is ignored.
    void addSubview(std::shared_ptr<View> view);
    // Leaves the superview (and with it the window). The superview's reference
    // goes away, so a caller that wants the view afterwards keeps its own.
    void removeFromSuperview();
    bool isDescendantOf(const View& ancestor) const;

    // --- Window membership. ---
    Window* window() const { return m_window; }
    // Called on this view and on each of its subviews before and after the
    // view moves to another window or out of its window (null). [main thread]
    virtual void viewWillMoveToWindow([[maybe_unused]] Window* newWindow) { }
    virtual void viewDidMoveToWindow() { }

    // --- Display. ---
    // True marks the whole bounds for display, false clears every mark.
    void setNeedsDisplay(bool needed);
    // Marks a part of the bounds (a view that knows what it changed), so the
    // window draws only there; adds to what is marked already.
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return m_needsDisplay; }
    // What is marked for display, in bounds space: the bounds when the whole
    // view is; empty when nothing is.
    Rect dirtyRect() const;
    // True when this view or a visible descendant needs display.
    bool needsDisplayInTree() const;

    bool isHidden() const { return m_hidden; }
    // Showing or hiding a view marks what lies under it for display. The view
    // and its descendants hear of it through viewDidHide / viewDidUnhide.
    void setHidden(bool hidden);
    // [main thread]
    virtual void viewDidHide() { }
    virtual void viewDidUnhide() { }
    bool isHiddenOrHasHiddenAncestor() const;
    // Rounds the corners of what the view and its subviews draw (as a
    // layer's corner radius with masking); 0, the default, keeps the square
    // frame. Not a positive finite number counts as 0.
    double clipCornerRadius() const { return m_clipCornerRadius; }
    void setClipCornerRadius(double radius);
    // Whether those corners bend gradually (continuousRoundedRectPath)
    // rather than as circular arcs, the default.
    bool clipCornersContinuous() const { return m_clipCornersContinuous; }
    void setClipCornersContinuous(bool on);
    double alphaValue() const { return m_alphaValue; }
    // Limited to 0...1; not a number counts as 1.
    void setAlphaValue(double alpha);

    // Draws this view's content in its own bounds space. The base view draws
    // nothing. The current graphics context is the one being drawn into.
    // [main thread]
    virtual void drawRect([[maybe_unused]] Rect dirtyRect) { }
    // Draws this view and then its visible subviews, each moved to its frame,
    // clipped to it and faded by its alpha. The context's user space is taken
    // as this view's bounds space; the view's own rounded corners clip it as
    // they do a subview. Clears needs-display in the whole tree.
    void display(GraphicsContext& context);

    // --- Environment. ---
    // What the view draws and lays out by: its window's environment (the
    // desktop's settings, followed while the window is open, with the
    // window's own appearance), or the environment given to a view on the
    // way up (setRootEnvironment), with the overrides of every view on the
    // way down to this one, its own last. Outside any window, without a
    // given environment, the desktop's settings at scale 1 as they were when
    // first read. A view taken out of its tree keeps what it last read until
    // it joins another. Read it when drawing or laying out and keep no copy:
    // it is kept here until one of its values changes, so reading it is cheap.
    const ViewEnvironment& environment() const;
    const EnvironmentOverrides& environmentOverrides() const { return m_environmentOverrides; }
    // Forces values for this view and everything under it (a well that is
    // always dark, a sheet that reads right to left); unset ones are
    // inherited. A subview's own overrides win over this view's.
    void setEnvironmentOverrides(EnvironmentOverrides overrides);
    // Starts this view's subtree from `environment` instead of what it
    // inherits (tests, and trees drawn outside a window); none inherits again.
    void setRootEnvironment(std::optional<ViewEnvironment> environment);
    // Called once on every view whose environment changed, parents before
    // their subviews, after the whole subtree has its new values, when the
    // desktop's settings or a window's appearance or scale change, when
    // overrides are set here or above, and when the view joins another
    // window or superview. The view is marked for display first. A view that
    // built subviews from the old values builds them again here (the new
    // ones read the new values; they do not hear this change). [main thread]
    virtual void viewEnvironmentDidChange() { }

    // --- Reading direction. ---
    // The direction the view lays its content out for: its environment's.
    UserInterfaceLayoutDirection userInterfaceLayoutDirection() const { return environment().layoutDirection; }
    // Overrides the direction for this view and its subtree.
    void setUserInterfaceLayoutDirection(UserInterfaceLayoutDirection direction);

    // --- Events. ---
    // A view with hit testing disabled (an overlay) is never hit, nor are its
    // subviews: clicks go to what lies under it.
    bool hitTestingDisabled() const { return m_hitTestingDisabled; }
    void setHitTestingDisabled(bool disabled) { m_hitTestingDisabled = disabled; }
    // The front-most visible view under `point`, given in the superview's
    // bounds space; null when the point misses this view.
    virtual View* hitTest(Point pointInSuperview);

    // The window routes a person's input (Window::sendEvent): a press goes to
    // the view under the pointer and on up through its superviews until one
    // takes it (answers true); that view alone then hears the drags and the
    // release, wherever they happen. The base view takes nothing. [main thread]
    virtual bool mouseDown([[maybe_unused]] const MouseEvent& event) { return false; }
    virtual void mouseDragged([[maybe_unused]] const MouseEvent& event) { }
    virtual void mouseUp([[maybe_unused]] const MouseEvent& event) { }
    // A scroll over the view; false passes it on to the superview.
    virtual bool scrollWheel([[maybe_unused]] const MouseEvent& event) { return false; }
    // A key while this view has the keyboard focus; false leaves it to the
    // window's own key handling.
    virtual bool keyDown([[maybe_unused]] const KeyEvent& event) { return false; }
    // Whether the press this view takes also drags its window with the
    // pointer (a window background that moves the window).
    virtual bool mouseDownCanMoveWindow() const { return false; }
    // The cancel gesture (Escape) that no control and no cancel button of
    // the panel took: a view that closes what it shows acts and answers
    // true; the base view passes it on.
    virtual bool cancelOperation() { return false; }

    // Cursor rectangles: before the window picks the cursor under the
    // pointer it asks the views there to declare theirs again
    // (resetCursorRects, which calls addCursorRect for each), so a view's
    // rectangles always follow its current state. Rectangles are in bounds
    // space; a later one wins where they overlap. [main thread]
    virtual void resetCursorRects() { }
    void addCursorRect(const Rect& rect, Cursor cursor);
    void discardCursorRects() { m_cursorRects.clear(); }
    struct CursorRect {
        Rect rect;
        Cursor cursor;
    };
    const std::vector<CursorRect>& cursorRects() const { return m_cursorRects; }

    // A point of the window's content area (y up) in this view's bounds
    // space, and back; the view's root stands for the content area.
    Point convertPointFromWindow(Point pointInWindow) const;
    Point convertPointToWindow(Point pointInBounds) const;
    // Scrolls every scroll view around this view so that `rect` (in bounds
    // space) shows, as little as it takes. True when something scrolled.
    virtual bool scrollRectToVisible(const Rect& rect);

    // --- Identity and accessibility, kept as data. ---
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    // This view or its first descendant (depth first) with the identifier.
    View* findViewWithIdentifier(std::string_view identifier);

    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }
    const std::string& accessibilityValue() const { return m_accessibilityValue; }
    void setAccessibilityValue(std::string value) { m_accessibilityValue = std::move(value); }
    const std::string& accessibilityRole() const { return m_accessibilityRole; }
    void setAccessibilityRole(std::string role) { m_accessibilityRole = std::move(role); }
    const std::vector<std::string>& accessibilityTraits() const { return m_accessibilityTraits; }
    void setAccessibilityTraits(std::vector<std::string> traits) { m_accessibilityTraits = std::move(traits); }
    bool isAccessibilityElement() const { return m_accessibilityElement; }
    void setAccessibilityElement(bool on) { m_accessibilityElement = on; }
    // The text shown while the pointer rests on the view; empty for none.
    const std::string& toolTip() const { return m_toolTip; }
    void setToolTip(std::string text) { m_toolTip = std::move(text); }

private:
    friend class Window;

    // Moves this view and its subviews to `window`, with the callbacks.
    void moveToWindow(Window* window);
    // Takes this view out of its superview's list without touching the window.
    std::shared_ptr<View> detachFromSuperview();
    // `limit` is the part of the bounds that is drawn (the window's damage):
    // subviews wholly outside it are left out.
    void drawHierarchy(GraphicsContext& context, const Rect& limit);
    void drawSubview(GraphicsContext& context, View& subview, const Rect& limit);
    // display() limited to `limit`, in bounds space.
    void display(GraphicsContext& context, const Rect& limit);
    // Adds the marked parts of this view and its visible descendants to
    // `rects`, moved by `offset` (this view's bounds space to the caller's),
    // limited to `clip` (in the same space), and clears the marks.
    void collectDirtyRects(Point offset, const Rect& clip, std::vector<Rect>& rects);
    void notifyHiddenChange(bool hidden);
    // Clips to the rounded corners of `area` when the view has them.
    void clipToCorners(GraphicsContext& context, const Rect& area) const;
    // What this view's environment is made from, before its own overrides.
    ViewEnvironment inheritedEnvironment() const;
    // After something this view inherits from may have changed: brings the
    // kept environments of the subtree up to date and tells the views whose
    // values changed, once each.
    void environmentMayHaveChanged();
    // The two halves of that: the new values everywhere first (true when this
    // view's changed), then the calls.
    bool refreshEnvironment();
    void announceEnvironmentChange();

    Rect m_frame;
    Point m_boundsOrigin;
    View* m_superview = nullptr; // non-owning: the superview owns this view
    Window* m_window = nullptr;  // non-owning: the window owns the tree's root
    std::vector<std::shared_ptr<View>> m_subviews; // back to front
    unsigned m_autoresizingMask = AutoresizingMask::notSizable;
    bool m_autoresizesSubviews = true;
    bool m_needsDisplay = true;
    Rect m_dirtyRect; // the marked part while not the whole bounds
    bool m_wholeDirty = true;
    // Kept once read; a view that never read it has no subview that did.
    mutable std::optional<ViewEnvironment> m_environment;
    EnvironmentOverrides m_environmentOverrides;
    std::optional<ViewEnvironment> m_rootEnvironment;
    bool m_environmentChangePending = false; // changed, not yet announced
    bool m_hidden = false;
    double m_alphaValue = 1;
    double m_clipCornerRadius = 0;
    bool m_clipCornersContinuous = false;
    bool m_hitTestingDisabled = false;
    std::string m_identifier;
    std::string m_accessibilityLabel;
    std::string m_accessibilityValue;
    std::string m_accessibilityRole;
    std::vector<std::string> m_accessibilityTraits;
    bool m_accessibilityElement = false;
    std::string m_toolTip;
    std::vector<CursorRect> m_cursorRects;
};

} // namespace platform
