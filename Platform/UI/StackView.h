#pragma once

#include "Platform/UI/DeclarativeView.h"

#include <memory>
#include <vector>

namespace platform {

enum class StackAxis {
    horizontal,
    vertical,
};

// Where children sit across a stack's axis. Leading and trailing follow the
// layout direction in a vertical stack; in a horizontal one leading is the
// top and trailing the bottom.
enum class StackAlignment {
    leading,
    center,
    trailing,
};

// A row or column of views. Each child gets its ideal length along the axis
// with `spacing` between neighbours; what is left is shared equally by the
// flexible children (spacers, frames without a maximum). When the children do
// not fit, those that can give least keep the most: from the least to the
// most shrinkable, each is offered an equal share of what is left and takes
// it within its least and ideal lengths. A horizontal stack
// runs from the leading edge, so right to left in a right-to-left
// environment; a vertical one runs from the top down (coordinates are y-up).
// [main thread]
class HV_EXPORT StackView : public DeclarativeView {
public:
    static constexpr const char* className = "HVStackView";

    StackView(StackAxis axis, std::vector<std::shared_ptr<View>> children = {}, double spacing = 8,
        StackAlignment alignment = StackAlignment::center);
    std::string runtimeClassName() const override { return className; }

    StackAxis axis() const { return m_axis; }
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);
    StackAlignment alignment() const { return m_alignment; }
    void setAlignment(StackAlignment alignment);
    // Adds a child after the others and lays the stack out again.
    void addArrangedView(std::shared_ptr<View> view);

    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool horizontal) const override;
    void layout() override;

private:
    bool horizontal() const { return m_axis == StackAxis::horizontal; }
    // The children's lengths along the axis when the stack is `length` long.
    std::vector<double> lengthsAlongAxis(std::optional<double> length) const;
    // The lengths of children whose ideal lengths do not fit in `room`.
    std::vector<double> shrunkLengths(std::vector<double> ideals, double room) const;
    std::vector<Size> idealSizes() const;

    StackAxis m_axis;
    double m_spacing;
    StackAlignment m_alignment;
};

// Empty room in a stack: at least `minLength`, growing to take what the
// stack's other children leave. Outside a stack it is as large as offered.
class HV_EXPORT SpacerView : public DeclarativeView {
public:
    static constexpr const char* className = "HVSpacerView";

    explicit SpacerView(double minLength = 0);
    std::string runtimeClassName() const override { return className; }

    double minLength() const { return m_minLength; }
    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool) const override { return true; }

private:
    double m_minLength;
};

} // namespace platform
