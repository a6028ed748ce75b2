#pragma once

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinMotion.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace hv {

// The maker's footer of the branded panel: "Halvorn" in still ice glass,
// filling its frame. Without a link it ignores clicks; with one it is the
// maker's website link: a click hands the website address to the link's
// activation handler. [main thread]
class HV_EXPORT HVBrandedPanelFooter : public platform::Control {
public:
    static constexpr const char* className = "HVBrandedPanelFooter";
    static constexpr const char* text = "Halvorn";
    static constexpr const char* identifier = "brand.footer";

    HVBrandedPanelFooter(std::optional<HVBrandLinkConfiguration> link, HVSkinMotion motion, bool enhancesLightContrast, platform::Rect frame);

    std::string runtimeClassName() const override { return className; }

    const std::optional<HVBrandLinkConfiguration>& link() const { return m_link; }
    const HVSkinMotion& motion() const { return m_motion; }
    void setAppearance(const HVWordmarkAppearance& appearance);

    // A click on the link: the activation handler's answer, false without a link.
    bool activate();

    void drawRect(platform::Rect dirtyRect) override;

private:
    std::optional<HVBrandLinkConfiguration> m_link;
    HVSkinMotion m_motion;
    // Drawn in this view's place; never in the tree.
    std::unique_ptr<HVRainbowWordmark> m_wordmark;
};

} // namespace hv
