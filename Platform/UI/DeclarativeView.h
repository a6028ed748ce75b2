#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewEnvironment.h"

#include <limits>
#include <optional>

namespace platform {

// The size a container offers a child along each axis: a number, or nothing
// to ask for the child's ideal size.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
    static ProposedSize ideal() { return {}; }
    static ProposedSize of(Size size) { return { size.width, size.height }; }
};

// The base of the declarative pieces: a retained view that sizes itself to an
// offer, places its subviews when its size changes and can be pressed. It
// reads the environment every view has (View::environment) and lays itself
// out again when that changes.
// [main thread]
class HV_EXPORT DeclarativeView : public View {
public:
    explicit DeclarativeView(Rect frame = {});

    // Lays out again: a direction changes where things go, other values
    // may change sizes. A subclass that overrides it calls it last.
    void viewEnvironmentDidChange() override;

    // --- Layout. ---
    // The size this view takes when offered `proposal`. The base view takes
    // what it is offered and, for an axis offered nothing, its frame's size.
    virtual Size sizeThatFits(ProposedSize proposal) const;
    // Whether the view grows to fill whatever a stack gives it along an axis
    // (spacers and frames with no maximum do).
    virtual bool isFlexible([[maybe_unused]] bool horizontal) const { return false; }
    // Places the subviews in the current bounds. Called whenever the size
    // changes; containers call it after their children change.
    virtual void layout() { }
    // Sets the frame to what fits `proposal` at `origin` and lays out.
    void sizeToFit(ProposedSize proposal, Point origin = {});
    void resizeSubviewsWithOldSize(Size oldSize) override;

    // --- Pointer. ---
    // The pressed state: set while a pointer went down in the view and has
    // not yet come up; it follows the pointer out of the view and back.
    bool isPressed() const { return m_pressed; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // An enabled view that takes presses goes pressed; the release inside
    // it is a click (performPrimaryAction).
    bool mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;
    // A press that came up inside the view: what a click does.
    virtual void performPrimaryAction() { }
    // Whether the view takes presses at all (controls do).
    virtual bool acceptsPresses() const { return false; }

protected:
    void setPressed(bool pressed);

private:
    bool m_pressed = false;
    bool m_enabled = true;
};

// The size any view takes for `proposal`: a declarative view's own answer, a
// control's intrinsic size, else the frame's size.
HV_EXPORT Size fittingSize(const View& view, ProposedSize proposal);
HV_EXPORT bool isFlexible(const View& view, bool horizontal);
// A point of `view`'s bounds space in its root's (the window's content
// view's) bounds space, and back.
HV_EXPORT Point convertToRoot(const View& view, Point point);
HV_EXPORT Point convertFromRoot(const View& view, Point point);

} // namespace platform
