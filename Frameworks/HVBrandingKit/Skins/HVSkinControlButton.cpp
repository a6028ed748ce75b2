/*
 * Turns a control description into a working button. The constructor copies the texts and enabled
 * state into the base button and resolves the symbol once, so drawing reuses the same face. A
 * click reaches act, which either runs the control's closure or hands its link to the share
 * opener.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlButton.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinShellMetrics.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace hv {

// The symbol is looked up through the member, because the parameter has been moved from by then;
// m_control must stay declared before m_face.
HVSkinControlButton::HVSkinControlButton(HVSkinControl control, HVSkinButtonStyle buttonStyle, HVSkinShareOpener opener)
    : m_control(std::move(control))
    , m_buttonStyle(buttonStyle)
    , m_opener(std::move(opener))
    , m_face(platform::SymbolImage::named(m_control.symbol))
{
    // The size depends on the scale in m_buttonStyle, which is already initialized here.
    setFrameSize(intrinsicContentSize());
    setIdentifier(m_control.id);
    setAccessibilityElement(true);
    setAccessibilityLabel(m_control.label);
    setToolTip(m_control.help);
    setEnabled(m_control.isEnabled);
    // Button::performClick refuses a disabled button before this runs.
    setAction([this](platform::Control&) { act(); });
}

HVSkinControlButton::~HVSkinControlButton() = default;

platform::Size HVSkinControlButton::intrinsicContentSize() const
{
    const auto size = HVSkinShellMetrics::controlSize;
    return { size.width * m_buttonStyle.scale, size.height * m_buttonStyle.scale };
}

void HVSkinControlButton::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        m_buttonStyle.draw(*context, bounds(), m_face ? &*m_face : nullptr, isHighlighted(), isEnabled());
}

void HVSkinControlButton::act()
{
    // An empty closure makes the click do nothing, and it never falls through to sharing.
    if (const auto* action = std::get_if<HVSkinControl::Action>(&m_control.kind)) {
        if (action->perform)
            action->perform();
        return;
    }
    // Kind has just two alternatives, so a control that is not an Action holds a Share.
    const auto& share = std::get<HVSkinControl::Share>(m_control.kind);
    // The host's preparation runs first; the link is offered whether or not
    // there is one.
    if (share.beforeSharing)
        share.beforeSharing();
    if (m_opener)
        m_opener(share);
}

} // namespace hv
