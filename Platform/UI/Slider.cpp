/*
 * Keeps a number inside a range and maps it to a knob on a track and back. A press goes from
 * mouseDown() to beginTracking() and then through mouseDragged(), valueForPosition() and
 * trackToValue(); mouseUp() applies a last move before endTracking(). Changes to m_value go
 * through clampedValue(), also when a bound moves. Drawing uses fraction() and positionOf(), the
 * inverse of valueForPosition(), so a change to the track geometry or the right-to-left rule has
 * to reach both.
 */
#include "Platform/UI/Slider.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/MouseEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double knobDiameter = 20;
constexpr double trackThickness = 4;

// 2^63: every double below it and at or above its negation converts to a
// 64-bit integer without overflow.
constexpr double twoToThe63 = 9223372036854775808.0;

// Casting a NaN or an out-of-range double to an integer is undefined, so such inputs are answered
// before the cast: NaN and the infinities give 0, 1e19 gives the largest integer.
std::int64_t toInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= twoToThe63)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -twoToThe63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace

Slider::Slider(Rect frame, double value, double minValue, double maxValue)
    : Control(frame)
    , m_minValue(std::isfinite(minValue) ? minValue : 0)
    , m_maxValue(std::isfinite(maxValue) ? maxValue : 1)
{
    // Set here and not in the initialiser list: m_value is declared before the bounds that
    // clampedValue() reads.
    m_value = clampedValue(value);
    setAccessibilityRole("slider");
}

Slider::~Slider() = default;

// For an upside-down range 5...2 and the value 3, the inner min gives 2 and the outer max 5;
// std::clamp would be undefined with such bounds.
double Slider::clampedValue(double value) const
{
    if (!std::isfinite(value))
        return m_minValue;
    // A range given upside down keeps the slider at its minimum.
    return std::max(m_minValue, std::min(value, m_maxValue));
}

void Slider::setMinValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_minValue = value;
    m_value = clampedValue(m_value);
    setNeedsDisplay(true);
}

void Slider::setMaxValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_maxValue = value;
    m_value = clampedValue(m_value);
    setNeedsDisplay(true);
}

void Slider::setDoubleValue(double value)
{
    m_value = clampedValue(value);
    setNeedsDisplay(true);
}

std::int64_t Slider::integerValue() const
{
    // In 0...2.6 the value 2.6 rounds to 3, outside the range, and is brought back to 2. In
    // 0.2...0.4 lowest is 1 and highest 0, so the clamp is skipped and 0.4 gives 0.
    double rounded = std::round(m_value);
    double lowest = std::ceil(m_minValue);
    double highest = std::floor(std::max(m_minValue, m_maxValue));
    if (lowest <= highest)
        rounded = std::clamp(rounded, lowest, highest);
    return toInt64(rounded);
}

void Slider::beginTracking()
{
    m_tracking = true;
    m_pendingAction = false;
}

void Slider::trackToValue(double value)
{
    if (!m_tracking)
        beginTracking();
    double old = m_value;
    setDoubleValue(value);
    // Compared after clamping, so dragging on past the end of the track sends nothing.
    if (m_value == old)
        return;
    if (m_continuous)
        sendAction();
    else
        m_pendingAction = true;
}

void Slider::endTracking()
{
    if (!m_tracking)
        return;
    m_tracking = false;
    if (!m_continuous && m_pendingAction)
        sendAction();
    m_pendingAction = false;
}

bool Slider::mouseDown(const MouseEvent& event)
{
    if (!isEnabled())
        return false;
    beginTracking();
    mouseDragged(event);
    return true;
}

void Slider::mouseDragged(const MouseEvent& event)
{
    if (m_tracking)
        trackToValue(valueForPosition(convertPointFromWindow(event.locationInWindow).x));
}

void Slider::mouseUp(const MouseEvent& event)
{
    mouseDragged(event);
    endTracking();
}

Rect Slider::trackRect() const
{
    Rect b = bounds();
    // Half a knob of room at both ends keeps the knob inside the width: a width of 100 leaves a
    // track of 80, a width of 12 one of no length.
    double inset = std::min(knobDiameter / 2, b.width() / 2);
    return { b.minX() + inset, b.midY() - trackThickness / 2, b.width() - 2 * inset, trackThickness };
}

double Slider::fraction() const
{
    double span = m_maxValue - m_minValue;
    // Two finite bounds can lie so far apart that their difference overflows to infinity; the knob
    // then stays at the minimum.
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    return std::clamp((m_value - m_minValue) / span, 0.0, 1.0);
}

double Slider::valueForPosition(double x) const
{
    Rect track = trackRect();
    if (!(track.width() > 0) || !std::isfinite(x))
        return m_minValue;
    // On a track from 10 to 90, x = 30 gives 0.25, or 0.75 right to left; over 0...8 that is 2 or
    // 6.
    double f = std::clamp((x - track.minX()) / track.width(), 0.0, 1.0);
    if (environment().isRightToLeft())
        f = 1 - f;
    return clampedValue(m_minValue + f * (m_maxValue - m_minValue));
}

double Slider::positionOf(double fraction) const
{
    const Rect track = trackRect();
    return environment().isRightToLeft() ? track.maxX() - fraction * track.width() : track.minX() + fraction * track.width();
}

Rect Slider::knobRect() const
{
    double side = std::min(knobDiameter, bounds().height());
    double centre = positionOf(fraction());
    return { centre - side / 2, bounds().midY() - side / 2, side, side };
}

void Slider::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    Rect track = trackRect();
    Rect knob = knobRect();
    const Color unfilled = colorForState(NamedColor::controlTrack);
    ControlDrawing::drawBezel(*context, track, trackThickness / 2, unfilled, unfilled);
    // From the minimum's end to the knob.
    const double start = positionOf(0);
    Rect filled { std::min(start, knob.midX()), track.minY(), std::abs(knob.midX() - start), track.height() };
    const Color accent = colorForState(NamedColor::accent);
    ControlDrawing::drawBezel(*context, filled, trackThickness / 2, accent, accent);
    GraphicsStateSaver saver(*context);
    context->setFillColor(resolvedColor(NamedColor::controlFace, environment()));
    context->fillEllipse(knob.insetBy(0.5, 0.5));
    context->setStrokeColor(colorForState(NamedColor::controlBorder));
    context->setLineWidth(1);
    context->strokeEllipse(knob.insetBy(0.5, 0.5));
}

} // namespace platform
