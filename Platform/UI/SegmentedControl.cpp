/*
 * Turns a press and release on the same segment into a selection and an action. The press is
 * remembered as a segment index, the release is compared with it, and chooseSegment then selects
 * and notifies. Drawing and hit testing share segmentRect, so what is lit and what is clickable
 * agree.
 */
#include "Platform/UI/SegmentedControl.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/MouseEvent.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Room on each side of the widest label, counted twice in the intrinsic width.
constexpr double segmentPadding = 12;
constexpr double height = 24;
constexpr double cornerRadius = 6;

} // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> labels, Rect frame)
    : Control(frame)
    , m_labels(std::move(labels))
{
    setAccessibilityRole("radioGroup");
    // Matches the initial selection of index 0; an empty control has no label to report.
    setAccessibilityValue(m_labels.empty() ? std::string() : m_labels.front());
}

void SegmentedControl::setSelectedSegment(std::size_t index)
{
    // This check keeps the selected index valid for drawing, as the labels do not change after
    // construction.
    if (index >= m_labels.size())
        return;
    m_selected = index;
    setAccessibilityValue(m_labels[index]);
    setNeedsDisplay(true);
}

bool SegmentedControl::chooseSegment(std::size_t index)
{
    if (index >= m_labels.size() || !isEnabled())
        return false;
    // The selection is updated before the action goes out, so a receiver that asks for it sees the
    // new segment.
    setSelectedSegment(index);
    sendAction();
    return true;
}

bool SegmentedControl::mouseDown(const MouseEvent& event)
{
    if (!isEnabled())
        return false;
    // Empty when the point hits no segment; the press is still taken, but its release then chooses
    // nothing.
    m_pressedSegment = segmentAtPoint(convertPointFromWindow(event.locationInWindow));
    return true;
}

void SegmentedControl::mouseUp(const MouseEvent& event)
{
    // Cleared whatever the outcome, so a release elsewhere cancels the press and no later release
    // can reuse it.
    const auto pressed = std::exchange(m_pressedSegment, std::nullopt);
    if (pressed && pressed == segmentAtPoint(convertPointFromWindow(event.locationInWindow)))
        chooseSegment(*pressed);
}

Rect SegmentedControl::segmentRect(std::size_t index) const
{
    const Rect b = bounds();
    // Three segments in a width of 300 are 100 wide each, and index 2 starts at 200. The empty
    // case avoids dividing by zero.
    const double width = m_labels.empty() ? 0 : b.width() / double(m_labels.size());
    return { b.minX() + width * double(index), b.minY(), width, b.height() };
}

std::optional<std::size_t> SegmentedControl::segmentAtPoint(Point point) const
{
    for (std::size_t index = 0; index < m_labels.size(); ++index) {
        if (segmentRect(index).contains(point))
            return index;
    }
    return std::nullopt;
}

Size SegmentedControl::intrinsicContentSize() const
{
    double widest = 0;
    for (const std::string& label : m_labels)
        widest = std::max(widest, ControlDrawing::measureText(label, font()).width);
    // Each segment gets the widest label's width: three labels of at most 30.4 give ceil(54.4) =
    // 55 each, 165 in all.
    return { std::ceil(widest + 2 * segmentPadding) * double(m_labels.size()), height };
}

void SegmentedControl::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context || m_labels.empty())
        return;
    ControlDrawing::drawBezel(*context, bounds().insetBy(0.5, 0.5), cornerRadius, colorForState(NamedColor::controlFace), colorForState(NamedColor::controlBorder));
    // Drawn over the shared bezel and before the labels, which would otherwise be covered by the
    // highlight.
    const Rect selected = segmentRect(m_selected).insetBy(2, 2);
    const Color lit = colorForState(NamedColor::selectedContentBackground);
    ControlDrawing::drawBezel(*context, selected, cornerRadius - 2, lit, lit);
    ControlDrawing::TextOptions options = textOptions();
    options.alignment = TextAlignment::center;
    for (std::size_t index = 0; index < m_labels.size(); ++index) {
        const Color color = index == m_selected ? colorForState(NamedColor::selectedContentText) : textColorForState(NamedColor::controlText);
        ControlDrawing::drawText(*context, m_labels[index], font(), color, segmentRect(index).insetBy(4, 0), options);
    }
}

} // namespace platform
