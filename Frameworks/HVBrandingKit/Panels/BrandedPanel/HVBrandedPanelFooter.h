#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmarkArtwork.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace hv {

class HVBrandWebsiteButton;
class HVRainbowAuroraGlassWordmark;

// The maker's footer of the branded panel: "Halvorn" as the aurora glass
// wordmark, ignoring clicks, or, when the panel has a link, the linked
// wordmark's website button (no insets), which takes them. Either fills the
// footer's frame. The panel makes it once and updates it on every rebuild,
// so the aurora clock and the button live as long as the panel.
//
// Ownership: the footer owns the one view it shows; the button, when there
// is one, has its content released when the footer goes. [main thread]
class HV_EXPORT HVBrandedPanelFooter final : public platform::View {
public:
    static constexpr const char* className = "HVBrandedPanelFooter";
    static constexpr const char* text = "Halvorn";

    // What a rebuild of the panel hands its footer.
    struct Values {
        HVRainbowAuroraGlassConfiguration configuration;
        HVSkinMotion motion;
        bool enhancesLightContrast;
        HVLinkedWordmarkEnvironment environment;
    };

    explicit HVBrandedPanelFooter(std::optional<HVBrandLinkConfiguration> link);
    ~HVBrandedPanelFooter() override;

    std::string runtimeClassName() const override { return className; }

    const std::optional<HVBrandLinkConfiguration>& link() const { return m_link; }
    // Places the footer at `frame` and brings its view up to date.
    void update(const Values& values, const platform::Rect& frame);

    // The website button; null without a link.
    HVBrandWebsiteButton* button() const { return m_button.get(); }
    // The aurora glass wordmark on show: the footer's own, or the button's
    // artwork.
    HVRainbowAuroraGlassWordmark* wordmark() const;

    void resizeSubviewsWithOldSize(platform::Size oldSize) override;

private:
    std::optional<HVBrandLinkConfiguration> m_link;
    std::shared_ptr<HVBrandWebsiteButton> m_button;
    std::shared_ptr<HVRainbowAuroraGlassWordmark> m_wordmark;
};

} // namespace hv
