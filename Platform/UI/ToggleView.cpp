/*
 * Draws a labelled switch and a slider, and reports the user's changes to them through an action
 * callback. In both, the setter updates the value, its accessibility text and the display but
 * leaves the action alone; the user's paths, performPrimaryAction() and track(), go through the
 * setter and then call the action. Geometry is worked out from bounds() at each draw or pointer
 * event, and mirrored when the environment runs right to left.
 */
#include "Platform/UI/ToggleView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/ControlCanvas.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/ShapeView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double labelGap = 8;
constexpr double knobInset = 2;

// Measuring and drawing both take this font, so the label fits the room that sizeThatFits()
// reserved for it.
std::optional<Font> controlFont() { return Font::systemFont(Font::systemFontSize()); }

} // namespace

ToggleView::ToggleView(std::string label, bool isOn, Action action)
    : m_label(std::move(label))
    , m_on(isOn)
    , m_action(std::move(action))
{
    setAccessibilityElement(true);
    setAccessibilityRole("switch");
    setAccessibilityLabel(m_label);
    // m_on already holds its value here, so setOn() would return early; the accessibility value
    // has to be set directly.
    updateAccessibility();
    sizeToFit(ProposedSize::ideal());
}

void ToggleView::updateAccessibility()
{
    setAccessibilityValue(m_on ? "1" : "0");
}

void ToggleView::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    updateAccessibility();
    setNeedsDisplay(true);
}

Size ToggleView::sizeThatFits(ProposedSize) const
{
    const Size text = ControlDrawing::measureText(m_label, controlFont());
    const double gap = m_label.empty() ? 0 : labelGap;
    // A label 41.3 wide asks for 42 + 8 + 38 = 88. Rounding up keeps the text from being given
    // less room than it measured, and the height never falls below the switch's own.
    return { std::ceil(text.width) + gap + switchWidth, std::max(std::ceil(text.height), switchHeight) };
}

void ToggleView::performPrimaryAction()
{
    // The value changes before the action runs, so an action that reads isOn() sees the same value
    // it is passed.
    setOn(!m_on);
    if (m_action)
        m_action(m_on);
}

void ToggleView::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        const auto& environment = canvas.environment;
        const Rect area = bounds();
        const bool rightToLeft = environment.isRightToLeft();
        // The switch sits on the trailing side, the label before it.
        const double switchX = rightToLeft ? area.minX() : area.maxX() - switchWidth;
        const Rect track { switchX, area.midY() - switchHeight / 2, switchWidth, switchHeight };
        ShapeStyle trackStyle;
        trackStyle.fill = canvas.color(m_on ? NamedColor::accent : NamedColor::controlTrack);
        if (environment.increaseContrast)
            trackStyle.strokeColor = canvas.color(NamedColor::controlBorder);
        drawShape(*context, capsulePath(track), track, trackStyle, canvas.environment);
        const double knob = switchHeight - 2 * knobInset;
        // The knob's "on" end is the trailing one.
        const bool knobAtRight = m_on != rightToLeft;
        // The knob is 22 - 2 * 2 = 18 wide. On a track from 0 to 38 its left edge is at 18 on the
        // right side and at 2 on the left. A switch that is on has it at the right in a
        // left-to-right environment and at the left in a right-to-left one.
        const Rect knobRect { knobAtRight ? track.maxX() - knobInset - knob : track.minX() + knobInset, track.minY() + knobInset, knob, knob };
        ShapeStyle knobStyle;
        knobStyle.fill = canvas.color(isPressed() ? NamedColor::controlFacePressed : NamedColor::selectedContentText);
        knobStyle.strokeColor = canvas.color(NamedColor::controlBorder).withAlpha(0.5);
        knobStyle.strokeWidth = 0.5;
        drawShape(*context, circlePath(knobRect), knobRect, knobStyle, canvas.environment);
        if (m_label.empty())
            return;
        // The label gets what the switch and the gap leave. At the 88 wide of the sizing example,
        // read left to right, the switch starts at 50 and the label runs from 0 to 42.
        const Rect labelRect = rightToLeft ? Rect { track.maxX() + labelGap, area.minY(), area.maxX() - track.maxX() - labelGap, area.height() }
                                           : Rect { area.minX(), area.minY(), track.minX() - labelGap - area.minX(), area.height() };
        ControlDrawing::drawText(*context, m_label, controlFont(), canvas.color(NamedColor::label), labelRect, canvas.textOptions(TextAlignment::natural));
    });
}

// The range is made valid here, since std::clamp in setValue() needs a minimum no greater than the
// maximum. Limits of 5 and 2 become 5 and 5. The maximum is worked out from m_minimum, so the
// minimum must stay declared before it in the class.
SliderView::SliderView(double value, double minimum, double maximum, Action action)
    : m_value(0)
    , m_minimum(std::isfinite(minimum) ? minimum : 0)
    , m_maximum(std::isfinite(maximum) ? std::max(maximum, m_minimum) : std::max(1.0, m_minimum))
    , m_action(std::move(action))
{
    setAccessibilityElement(true);
    setAccessibilityRole("slider");
    setValue(value);
    sizeToFit(ProposedSize::ideal());
}

void SliderView::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_value = std::clamp(value, m_minimum, m_maximum);
    setAccessibilityValue(std::to_string(m_value));
    setNeedsDisplay(true);
}

double SliderView::fraction() const
{
    // An empty range gives 0 instead of dividing by zero. A value of 15 between 10 and 20 gives
    // 0.5.
    return m_maximum > m_minimum ? (m_value - m_minimum) / (m_maximum - m_minimum) : 0;
}

Size SliderView::sizeThatFits(ProposedSize proposal) const
{
    // With no proposed width the slider asks for 120; a proposal of 10 is raised to 40. The height
    // ignores the proposal.
    return { std::max(proposal.width.value_or(120), 40.0), ToggleView::switchHeight };
}

bool SliderView::mouseDown(const MouseEvent& event)
{
    // The base class decides whether the press counts; if it declines, the value stays as it was.
    if (!DeclarativeView::mouseDown(event))
        return false;
    track(convertPointFromWindow(event.locationInWindow));
    return true;
}

void SliderView::mouseDragged(const MouseEvent& event)
{
    // A slider stays pressed while dragged outside, unlike a button.
    if (isPressed())
        track(convertPointFromWindow(event.locationInWindow));
}

void SliderView::track(Point point)
{
    const double knob = ToggleView::switchHeight;
    // The pointer stands for the knob's centre, so half a knob at each end is out of play. In a
    // width of 122, usable is 100 and x = 36 gives (36 - 11) / 100 = 0.25, which is 10 in a range
    // of 0 to 40, or 30 when mirrored. The floor of 1 avoids a division by zero in a very narrow
    // view.
    const double usable = std::max(bounds().width() - knob, 1.0);
    double at = std::clamp((point.x - bounds().minX() - knob / 2) / usable, 0.0, 1.0);
    if (environment().isRightToLeft())
        at = 1 - at;
    const double before = m_value;
    setValue(m_minimum + at * (m_maximum - m_minimum));
    // Compared after setValue() has limited the value, so dragging on past an end does not call
    // the action again.
    if (m_value != before && m_action)
        m_action(m_value);
}

void SliderView::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        const auto& environment = canvas.environment;
        const Rect area = bounds();
        const double knob = ToggleView::switchHeight - 2;
        const double usable = std::max(area.width() - knob, 0.0);
        const double at = environment.isRightToLeft() ? 1 - fraction() : fraction();
        const double knobX = area.minX() + at * usable;
        // The track is inset by half a knob so that the knob's centre, not its edge, meets the
        // track's ends.
        const Rect track { area.minX() + knob / 2, area.midY() - 2, usable, 4 };
        drawShape(*context, capsulePath(track), track, ShapeStyle::filled(canvas.color(NamedColor::controlTrack)), canvas.environment);
        // The filled part runs from the minimum's end to the knob.
        const Rect filled = environment.isRightToLeft() ? Rect { knobX + knob / 2, track.minY(), track.maxX() - knobX - knob / 2, 4 }
                                                        : Rect { track.minX(), track.minY(), knobX - area.minX(), 4 };
        // At a width of 120 the knob is 20 and usable is 100. A fraction of 0.25 puts knobX at 25
        // and fills from 10 to 35, the knob's centre. Mirrored, knobX is 75 and the fill runs from
        // 85 to 110.
        drawShape(*context, capsulePath(filled), filled, ShapeStyle::filled(canvas.color(NamedColor::accent)), canvas.environment);
        // Drawn last, so the knob covers the end of the filled part.
        const Rect knobRect { knobX, area.midY() - knob / 2, knob, knob };
        ShapeStyle knobStyle;
        knobStyle.fill = canvas.color(isPressed() ? NamedColor::controlFacePressed : NamedColor::controlFace);
        knobStyle.strokeColor = canvas.color(NamedColor::controlBorder);
        knobStyle.strokeWidth = 0.5;
        drawShape(*context, circlePath(knobRect), knobRect, knobStyle, canvas.environment);
    });
}

} // namespace platform
