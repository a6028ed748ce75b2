/*
 * Keeps a control's enabled state, action, font and alignment, and turns them into what its
 * drawing needs. Changing the font or alignment marks the view for redraw but leaves its size
 * alone, so a caller that wants the new text to fit calls sizeToFit() afterwards. Colours and text
 * direction are read from the environment on each call; nothing resolved is stored.
 */
#include "Platform/UI/Control.h"

namespace platform {

Control::Control(Rect frame)
    : View(frame)
    , m_font(Font::systemFont(Font::systemFontSize()))
{
    setAccessibilityElement(true);
}

Control::~Control() = default;

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay(true);
}

bool Control::sendAction()
{
    if (!m_enabled || !m_action)
        return false;
    // A copy keeps the closure alive when the action replaces itself.
    Action action = m_action;
    action(*this);
    return true;
}

void Control::setFont(std::optional<Font> font)
{
    m_font = std::move(font);
    setNeedsDisplay(true);
}

void Control::setAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay(true);
}

void Control::sizeToFit()
{
    setFrameSize(intrinsicContentSize());
}

Color Control::colorForState(const DynamicColor& enabledColor) const
{
    const Color color = enabledColor.resolved(environment());
    // The fade scales the colour's own alpha: 0.5 becomes 0.2 when disabled, and 1 becomes 0.4.
    return m_enabled ? color : color.withAlpha(color.alpha() * 0.4);
}

Color Control::textColorForState(const DynamicColor& enabledColor) const
{
    if (!m_enabled && enabledColor.name())
        return resolvedColor(NamedColor::disabledControlText, environment());
    return colorForState(enabledColor);
}

ControlDrawing::TextOptions Control::textOptions() const
{
    ControlDrawing::TextOptions options;
    options.alignment = m_alignment;
    options.baseDirection = ControlDrawing::writingDirection(environment().layoutDirection);
    return options;
}

} // namespace platform
