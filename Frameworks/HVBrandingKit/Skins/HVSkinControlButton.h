#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinButtonStyle.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinControl.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinShareOpener.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/SymbolImage.h"
#include "Platform/UI/Button.h"

#include <optional>

namespace hv {

// One item of a skinned control run: a button of the control's fixed size
// whose accessibility identifier is the control's id, whose tooltip is its
// help text, and whose click runs the control's action or shares its link.
// While a person holds it down (the button's highlight) its face swaps to the
// pressed gradient and border.
// [main thread]
class HV_EXPORT HVSkinControlButton : public platform::Button {
public:
    HVSkinControlButton(HVSkinControl control, HVSkinButtonStyle buttonStyle, HVSkinShareOpener opener);
    ~HVSkinControlButton() override;

    const HVSkinControl& control() const { return m_control; }
    const HVSkinButtonStyle& buttonStyle() const { return m_buttonStyle; }
    // None when the control's symbol name has no outline.
    const std::optional<platform::SymbolImage>& face() const { return m_face; }

    platform::Size intrinsicContentSize() const override;
    void drawRect(platform::Rect dirtyRect) override;

private:
    void act();

    HVSkinControl m_control;
    HVSkinButtonStyle m_buttonStyle;
    HVSkinShareOpener m_opener;
    std::optional<platform::SymbolImage> m_face;
};

} // namespace hv
