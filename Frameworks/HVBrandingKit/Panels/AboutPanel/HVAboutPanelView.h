#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>

namespace hv {

class HVAboutIconButton;
class HVIconBurst;
class HVRainbowWordmark;

// The about panel host applications show: from one branding profile, the
// product's wordmark, the about icon that fires the icon burst, the version
// line, the notice, the developer's mark and link, the copyright line and a
// row of Help, Credits, Website and Support, over the panel's own background
// or one the caller gives. 460 × 660 points. Fixed texts are keys of the
// host's main bundle; the profile's texts are shown as they stand.
//
// Identifiers: "about.productIdentity", "about.icon", "about.version",
// "about.notice", "about.developer", "about.copyright", "about.help",
// "about.credits", "about.website", "about.support".
// [main thread]
class HV_EXPORT HVAboutPanelView : public platform::View {
public:
    static constexpr const char* className = "HVAboutPanelView";
    static constexpr platform::Size panelSize { 460, 660 };

    using Callback = std::function<void()>;
    using BackgroundMaker = std::function<std::shared_ptr<platform::View>()>;

    // The panel's default background.
    HVAboutPanelView(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, Callback onHelp, Callback onCredits,
                     Callback onIconPress, Callback onAnimationBounce);
    // A caller's background, made once here; the profile's artwork and water
    // are then not shown.
    HVAboutPanelView(HVBrandingProfile profile, std::shared_ptr<platform::View> wordmark, Callback onHelp, Callback onCredits,
                     Callback onIconPress, Callback onAnimationBounce, const BackgroundMaker& background);
    ~HVAboutPanelView() override;

    std::string runtimeClassName() const override { return className; }

    HVBrandingProfile profile() const { return m_profile; }
    // The finish of the panel's own rainbow wordmark: violet until the
    // wordmark first comes on screen.
    HVRainbowGlassFinish rainbowFinish() const { return m_rainbowFinish; }
    const std::shared_ptr<platform::View>& background() const { return m_background; }
    // The icon button while the profile's icon gives an image; null otherwise.
    HVAboutIconButton* iconButton() const { return m_iconButton.get(); }

    // Lays the panel out again from the profile and the environment (the
    // colour scheme), asking the image sources anew.
    void rebuild();

    void viewDidMoveToWindow() override;

private:
    std::shared_ptr<platform::View> makeProductIdentity(double width);
    std::shared_ptr<platform::View> makeDeveloperIdentity();
    void layoutBottomColumn(platform::View& column, bool dark);

    HVBrandingProfile m_profile;
    std::shared_ptr<platform::View> m_background;
    std::shared_ptr<platform::View> m_wordmark;
    HVRainbowGlassFinish m_rainbowFinish = HVRainbowGlassFinish::violet;
    Callback m_onHelp;
    Callback m_onCredits;
    Callback m_onIconPress;
    Callback m_onAnimationBounce;
    std::shared_ptr<HVRainbowWordmark> m_rainbowWordmark; // the panel's own, when it shows one
    std::shared_ptr<HVAboutIconButton> m_iconButton;
    std::shared_ptr<HVIconBurst> m_burst; // kept across rebuilds, so a rebuild keeps flying icons
};

} // namespace hv
