#pragma once

#include "Platform/UI/DeclarativeView.h"
#include "Platform/UI/DirectionalEdgeInsets.h"

#include <memory>
#include <vector>

namespace platform {

// Where a child smaller than its container sits in it. Leading and trailing
// follow the layout direction.
enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    static Alignment center() { return {}; }
};

// The place of a child of `size` inside `area` with `alignment`.
HV_EXPORT Rect alignedRect(Size size, const Rect& area, Alignment alignment, bool rightToLeft);

// Views laid over each other, the first at the back, each aligned in the
// whole area. The area is the size of the largest child; a background or an
// overlay of a view is a layer that takes the size of that view
// (`background`/`overlay`). [main thread]
class HV_EXPORT OverlayView : public DeclarativeView {
public:
    static constexpr const char* className = "HVOverlayView";

    explicit OverlayView(std::vector<std::shared_ptr<View>> layers, Alignment alignment = Alignment::center());
    std::string runtimeClassName() const override { return className; }

    // `content` with `decoration` behind it (background) or in front of it
    // (overlay), the decoration sized to the content.
    static std::shared_ptr<OverlayView> background(std::shared_ptr<View> content, std::shared_ptr<View> decoration);
    static std::shared_ptr<OverlayView> overlay(std::shared_ptr<View> content, std::shared_ptr<View> decoration);

    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool horizontal) const override;
    void layout() override;

private:
    // The layer whose size the others take; none for a plain overlay stack.
    std::shared_ptr<View> m_sizingLayer;
    Alignment m_alignment;
};

// A view in a frame of its own: fixed, or limited to a range, along each
// axis, with padding around the child (the same on every edge, and insets
// by edge that follow the reading direction) and an alignment within. A
// maximum of infinity makes the frame fill what its container offers.
// [main thread]
class HV_EXPORT FrameView : public DeclarativeView {
public:
    static constexpr const char* className = "HVFrameView";

    struct Limits {
        std::optional<double> width;  // fixed
        std::optional<double> height; // fixed
        std::optional<double> minWidth;
        std::optional<double> maxWidth;
        std::optional<double> minHeight;
        std::optional<double> maxHeight;
        double padding = 0;
        DirectionalEdgeInsets insets;
        Alignment alignment;
    };

    FrameView(std::shared_ptr<View> child, Limits limits);
    std::string runtimeClassName() const override { return className; }

    const Limits& limits() const { return m_limits; }
    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool horizontal) const override;
    void layout() override;

private:
    View* child() const { return subviews().empty() ? nullptr : subviews().front().get(); }
    // The padding and the insets together.
    DirectionalEdgeInsets room() const;

    Limits m_limits;
};

} // namespace platform
