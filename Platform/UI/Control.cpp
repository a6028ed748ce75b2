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

Color Control::colorForState(const Color& enabledColor) const
{
    return m_enabled ? enabledColor : enabledColor.withAlpha(enabledColor.alpha() * 0.4);
}

} // namespace platform
