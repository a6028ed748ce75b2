/*
 * Measures a row or column of views and places them. Both passes rest on lengthsAlongAxis():
 * sizeThatFits() adds up its answer for an offered length, and layout() turns its answer for the
 * actual bounds into frames. It starts from the children's ideal sizes, then either shares out
 * spare room among the flexible ones or leaves a shortage to shrunkLengths(). Sizes are asked for
 * afresh in each pass, and lengths are matched to children by their index in subviews().
 */
#include "Platform/UI/StackView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

double along(Size size, bool horizontal) { return horizontal ? size.width : size.height; }
double across(Size size, bool horizontal) { return horizontal ? size.height : size.width; }

} // namespace

StackView::StackView(StackAxis axis, std::vector<std::shared_ptr<View>> children, double spacing, StackAlignment alignment)
    : m_axis(axis)
    , m_spacing(std::max(finiteOr(spacing, 0), 0.0))
    , m_alignment(alignment)
{
    // Added with addSubview() and not addArrangedView(), which would lay the stack out again for
    // each child.
    for (auto& child : children)
        addSubview(std::move(child));
    sizeToFit(ProposedSize::ideal());
}

void StackView::setSpacing(double spacing)
{
    m_spacing = std::max(finiteOr(spacing, 0), 0.0);
    // The stack keeps its own frame here; the children are spread again within the present bounds.
    layout();
}

void StackView::setAlignment(StackAlignment alignment)
{
    m_alignment = alignment;
    layout();
}

void StackView::addArrangedView(std::shared_ptr<View> view)
{
    addSubview(std::move(view));
    layout();
}

std::vector<Size> StackView::idealSizes() const
{
    std::vector<Size> sizes;
    sizes.reserve(subviews().size());
    for (const auto& child : subviews())
        sizes.push_back(fittingSize(*child, ProposedSize::ideal()));
    return sizes;
}

// Without a length the children keep their ideal ones. With ideals 50, 30 and a spacer of 0 at
// spacing 8, the gaps take 16 and used is 96; a length of 200 leaves 104, which goes to the
// spacer.
std::vector<double> StackView::lengthsAlongAxis(std::optional<double> length) const
{
    const auto sizes = idealSizes();
    std::vector<double> lengths;
    std::size_t flexible = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        lengths.push_back(std::max(along(sizes[i], horizontal()), 0.0));
        flexible += platform::isFlexible(*subviews()[i], horizontal()) ? 1 : 0;
    }
    // The empty case is separate because size() - 1 would wrap around to a huge unsigned number.
    const double gaps = sizes.empty() ? 0 : m_spacing * double(sizes.size() - 1);
    const double used = std::accumulate(lengths.begin(), lengths.end(), gaps);
    // Gaps do not shrink: they come off the length first and the children divide the rest.
    if (length && *length < used)
        return shrunkLengths(std::move(lengths), std::max(*length - gaps, 0.0));
    if (length && flexible > 0 && *length > used) {
        const double share = (*length - used) / double(flexible);
        for (std::size_t i = 0; i < lengths.size(); ++i)
            if (platform::isFlexible(*subviews()[i], horizontal()))
                lengths[i] += share;
    }
    return lengths;
}

// With ideals 100, 60, 40, least lengths 0, 60, 0 and a room of 120, the rigid second child is
// served first: its share is 40 but it keeps 60. The third then gets 60 / 2 = 30 and the first the
// last 30.
std::vector<double> StackView::shrunkLengths(std::vector<double> ideals, double room) const
{
    // The least a child takes: its answer to an offer of nothing along the
    // axis, never more than its ideal length.
    std::vector<double> least;
    least.reserve(ideals.size());
    for (std::size_t i = 0; i < ideals.size(); ++i) {
        const ProposedSize nothing = horizontal() ? ProposedSize { 0.0, std::nullopt } : ProposedSize { std::nullopt, 0.0 };
        // The ideals arrive floored at 0 by lengthsAlongAxis(), so the clamp's bounds are in
        // order; an answer that is not finite counts as 0.
        least.push_back(std::clamp(finiteOr(along(fittingSize(*subviews()[i], nothing), horizontal()), 0), 0.0, ideals[i]));
    }
    // The children that can give least are served first, each offered an
    // equal share of what is left; what a rigid child keeps, the others give.
    std::vector<std::size_t> order(ideals.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    // A stable sort, so children that can give equally much are served in their order in the
    // stack.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ideals[a] - least[a] < ideals[b] - least[b]; });
    std::vector<double> lengths(ideals.size());
    double left = room;
    for (std::size_t served = 0; served < order.size(); ++served) {
        const std::size_t i = order[served];
        // Least lengths may add up to more than the room, which makes left negative; the remaining
        // children then get their least, and the total exceeds the room.
        const double share = std::max(left, 0.0) / double(order.size() - served);
        lengths[i] = std::clamp(share, least[i], ideals[i]);
        left -= lengths[i];
    }
    return lengths;
}

Size StackView::sizeThatFits(ProposedSize proposal) const
{
    // A stack with room to give takes the length it is offered; offered less
    // than its children want, it takes what they can shrink to.
    const auto offered = horizontal() ? proposal.width : proposal.height;
    const auto lengths = lengthsAlongAxis(offered && std::isfinite(*offered) ? offered : std::nullopt);
    const double gaps = lengths.empty() ? 0 : m_spacing * double(lengths.size() - 1);
    double length = std::accumulate(lengths.begin(), lengths.end(), gaps);
    // The thickness is that of the thickest child at its ideal size; the proposal across the axis
    // plays no part.
    double thickness = 0;
    for (const auto& size : idealSizes())
        thickness = std::max(thickness, across(size, horizontal()));
    if (offered && isFlexible(horizontal()))
        length = std::max(length, *offered);
    return horizontal() ? Size { length, thickness } : Size { thickness, length };
}

// One flexible child makes the whole stack flexible in that direction, along or across its axis;
// an empty stack is not.
bool StackView::isFlexible(bool alongHorizontal) const
{
    return std::any_of(subviews().begin(), subviews().end(), [&](const auto& child) { return platform::isFlexible(*child, alongHorizontal); });
}

void StackView::layout()
{
    const Rect area = bounds();
    const double length = along(area.size, horizontal());
    const double thickness = across(area.size, horizontal());
    const auto lengths = lengthsAlongAxis(length);
    const bool rightToLeft = environment().isRightToLeft();
    // Offsets from the leading edge (left, or right in right to left) or the top.
    double offset = 0;
    const auto children = subviews(); // placing a child may rearrange the tree
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto& child = *children[i];
        const Size ideal = fittingSize(child, ProposedSize::ideal());
        // Capped at the stack's thickness so that free cannot go negative. A child flexible across
        // the axis fills it, which leaves alignment nothing to move.
        double childThickness = std::min(across(ideal, horizontal()), thickness);
        if (platform::isFlexible(child, !horizontal()))
            childThickness = thickness;
        const double free = thickness - childThickness;
        // Across a horizontal stack leading is the top; across a vertical one
        // it is the leading edge of the text direction.
        double crossOffset = m_alignment == StackAlignment::center ? free / 2 : 0;
        if (m_alignment == StackAlignment::trailing)
            crossOffset = free;
        // Frames start at their lower left corner with y up, so a child's own length is subtracted
        // too. In a column 100 high at spacing 8, children of 30 and 20 get y = 70 and y = 42; in
        // a right-to-left row 200 wide they get x = 170 and x = 142.
        Rect frame;
        if (horizontal()) {
            const double x = rightToLeft ? area.maxX() - offset - lengths[i] : area.minX() + offset;
            frame = { x, area.maxY() - crossOffset - childThickness, lengths[i], childThickness };
        } else {
            const double x = rightToLeft ? area.maxX() - crossOffset - childThickness : area.minX() + crossOffset;
            frame = { x, area.maxY() - offset - lengths[i], childThickness, lengths[i] };
        }
        child.setFrame(frame);
        offset += lengths[i] + m_spacing;
    }
}

SpacerView::SpacerView(double minLength)
    : m_minLength(std::max(finiteOr(minLength, 0), 0.0))
{
}

// A side without a proposal gets the minimum length. An offer of 0, as shrunkLengths() makes along
// the axis, still gives that minimum, so a spacer is not squeezed below it.
Size SpacerView::sizeThatFits(ProposedSize proposal) const
{
    return { std::max(proposal.width.value_or(m_minLength), m_minLength), std::max(proposal.height.value_or(m_minLength), m_minLength) };
}

} // namespace platform
