/*
 * Lays out views stacked in one area, and a single view inside padding and size limits. Both
 * containers answer sizeThatFits from their children, then in layout measure again for the real
 * bounds and place the result through alignedRect. A proposal may leave out a length, which means
 * nothing was offered on that axis. Flexible children are stretched instead of keeping their
 * fitted size. The constructors add children before sizing, since the size comes from them.
 */
#include "Platform/UI/OverlayView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// The minimum is applied last and so wins a conflict: 50 with a low of 30 and a high of 20 becomes
// 20, then 30. NaN passes both comparisons and ends as 0, as does an infinite result.
double clampLength(double value, std::optional<double> low, std::optional<double> high)
{
    if (high && value > *high)
        value = *high;
    if (low && value < *low)
        value = *low;
    return std::isfinite(value) ? std::max(value, 0.0) : 0;
}

} // namespace

Rect alignedRect(Size size, const Rect& area, Alignment alignment, bool rightToLeft)
{
    auto horizontal = alignment.horizontal;
    // Only the horizontal side is mirrored: a leading 40 wide item in an area 100 wide starts at 0
    // left to right and at 60 right to left.
    if (rightToLeft && horizontal != HorizontalAlignment::center)
        horizontal = horizontal == HorizontalAlignment::leading ? HorizontalAlignment::trailing : HorizontalAlignment::leading;
    const double freeX = area.width() - size.width;
    const double freeY = area.height() - size.height;
    const double x = horizontal == HorizontalAlignment::leading ? 0 : horizontal == HorizontalAlignment::center ? freeX / 2 : freeX;
    // Y runs upward, so bottom has no offset and top takes all the free height.
    const double y = alignment.vertical == VerticalAlignment::bottom ? 0 : alignment.vertical == VerticalAlignment::center ? freeY / 2 : freeY;
    return { area.minX() + x, area.minY() + y, size.width, size.height };
}

OverlayView::OverlayView(std::vector<std::shared_ptr<View>> layers, Alignment alignment)
    : m_alignment(alignment)
{
    for (auto& layer : layers)
        addSubview(std::move(layer));
    sizeToFit(ProposedSize::ideal());
}

std::shared_ptr<OverlayView> OverlayView::background(std::shared_ptr<View> content, std::shared_ptr<View> decoration)
{
    // The decoration comes first among the subviews here and last in overlay(); the two factories
    // are otherwise alike.
    auto view = std::make_shared<OverlayView>(std::vector<std::shared_ptr<View>> { decoration, content });
    view->m_sizingLayer = std::move(content);
    // The constructor sized the view to its largest layer, as no sizing layer was set yet, so the
    // size is taken again from the content alone.
    view->sizeToFit(ProposedSize::ideal());
    return view;
}

std::shared_ptr<OverlayView> OverlayView::overlay(std::shared_ptr<View> content, std::shared_ptr<View> decoration)
{
    auto view = std::make_shared<OverlayView>(std::vector<std::shared_ptr<View>> { content, decoration });
    view->m_sizingLayer = std::move(content);
    view->sizeToFit(ProposedSize::ideal());
    return view;
}

Size OverlayView::sizeThatFits(ProposedSize proposal) const
{
    if (m_sizingLayer)
        return fittingSize(*m_sizingLayer, proposal);
    Size size;
    for (const auto& layer : subviews()) {
        const Size fitted = fittingSize(*layer, proposal);
        // The axes are maximised apart: layers of 50 by 20 and 30 by 40 give 50 by 40.
        size = { std::max(size.width, fitted.width), std::max(size.height, fitted.height) };
    }
    return size;
}

bool OverlayView::isFlexible(bool horizontal) const
{
    if (m_sizingLayer)
        return platform::isFlexible(*m_sizingLayer, horizontal);
    return std::any_of(subviews().begin(), subviews().end(), [&](const auto& layer) { return platform::isFlexible(*layer, horizontal); });
}

void OverlayView::layout()
{
    const Rect area = bounds();
    const bool rightToLeft = environment().isRightToLeft();
    const auto layers = subviews();
    for (const auto& layer : layers) {
        // Decorations and flexible layers fill the area; others keep their size.
        const bool fills = m_sizingLayer || platform::isFlexible(*layer, true) || platform::isFlexible(*layer, false);
        // Being flexible along one axis stretches a layer along both, unlike in FrameView::layout.
        // With a sizing layer the content fills the area too, so the alignment has no effect.
        const Size size = fills ? area.size : fittingSize(*layer, ProposedSize::of(area.size));
        layer->setFrame(alignedRect({ std::min(size.width, area.width()), std::min(size.height, area.height()) }, area, m_alignment, rightToLeft));
    }
}

FrameView::FrameView(std::shared_ptr<View> child, Limits limits)
    : m_limits(limits)
{
    // Negative, infinite and NaN lengths all become 0, so the insets never enlarge the inner area.
    const auto nonNegative = [](double length) { return std::isfinite(length) ? std::max(length, 0.0) : 0; };
    m_limits.padding = nonNegative(m_limits.padding);
    auto& insets = m_limits.insets;
    insets = { nonNegative(insets.top), nonNegative(insets.leading), nonNegative(insets.bottom), nonNegative(insets.trailing) };
    if (child)
        addSubview(std::move(child));
    sizeToFit(ProposedSize::ideal());
}

DirectionalEdgeInsets FrameView::room() const
{
    const double pad = m_limits.padding;
    const auto& insets = m_limits.insets;
    // Padding adds to the insets: a padding of 8 with a leading inset of 4 takes 12 there and 20
    // across the width.
    return { insets.top + pad, insets.leading + pad, insets.bottom + pad, insets.trailing + pad };
}

Size FrameView::sizeThatFits(ProposedSize proposal) const
{
    const DirectionalEdgeInsets room = this->room();
    const Size content = child() ? fittingSize(*child(), ProposedSize::ideal()) : Size {};
    // Offered less than its content wants, the frame offers its child what is
    // left inside the padding, so a child that can shrink does.
    const auto inside = [&](std::optional<double> offered, double inset) -> std::optional<double> {
        // No offer stays no offer; turning it into 0 would ask the child to shrink.
        return offered ? std::optional(std::max(*offered - inset, 0.0)) : std::nullopt;
    };
    const Size offeredContent = child() ? fittingSize(*child(), { inside(proposal.width, room.horizontal()), inside(proposal.height, room.vertical()) }) : Size {};
    const auto axis = [&](std::optional<double> fixed, std::optional<double> low, std::optional<double> high,
                          std::optional<double> offered, double ideal, double fitted, double inset) {
        // A fixed length overrides the offer, the padding and both limits: a width of 50 with a
        // minimum of 80 stays 50.
        if (fixed)
            return clampLength(*fixed, 0.0, std::nullopt);
        // A frame with an infinite maximum takes the whole offer.
        double wanted = high && std::isinf(*high) && offered ? *offered : ideal + inset;
        // With an ideal of 100, an inset of 20 and an offer of 80, the child is offered 60. If it
        // shrinks to 60 the frame wants 80; if it stays at 100 the frame wants 120, more than
        // offered. The ideal caps a child that answers with more.
        if (offered && *offered < wanted)
            wanted = std::min(fitted, ideal) + inset;
        return clampLength(wanted, low, high && std::isinf(*high) ? std::nullopt : high);
    };
    return { axis(m_limits.width, m_limits.minWidth, m_limits.maxWidth, proposal.width, content.width, offeredContent.width, room.horizontal()),
        axis(m_limits.height, m_limits.minHeight, m_limits.maxHeight, proposal.height, content.height, offeredContent.height, room.vertical()) };
}

bool FrameView::isFlexible(bool horizontal) const
{
    const auto& fixed = horizontal ? m_limits.width : m_limits.height;
    const auto& high = horizontal ? m_limits.maxWidth : m_limits.maxHeight;
    // A fixed length cancels the infinite maximum, as in sizeThatFits, and a finite maximum does
    // not count as flexible.
    return !fixed && high && std::isinf(*high);
}

void FrameView::layout()
{
    auto* content = child();
    if (!content)
        return;
    const bool rightToLeft = environment().isRightToLeft();
    const Rect inner = room().inset(bounds(), rightToLeft);
    Size size = fittingSize(*content, ProposedSize::of(inner.size));
    if (platform::isFlexible(*content, true))
        size.width = inner.width();
    if (platform::isFlexible(*content, false))
        size.height = inner.height();
    // A child that would not shrink is cut to the inner area, which also keeps the free space in
    // alignedRect from going negative.
    size = { std::min(size.width, inner.width()), std::min(size.height, inner.height()) };
    content->setFrame(alignedRect(size, inner, m_limits.alignment, rightToLeft));
}

} // namespace platform
