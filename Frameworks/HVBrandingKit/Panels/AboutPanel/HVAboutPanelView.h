#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace hv {

class HVAboutIconButton;
class HVIconBurst;
class HVRainbowWordmark;

// The about panel host applications show: from one branding profile, the
// product's wordmark, the about icon that fires the icon burst, the version
// line, the notice, the developer's mark and link, the copyright line and a
// row of Help, Credits, Website and Support, over the panel's own background
// or one the caller gives. At least 460 × 660 points: a larger host's space
// is filled (the column's flexible space grows, everything stays centred
// across), and content that needs more than the host offers overflows it
// evenly at both ends. Fixed texts are keys of the host's main bundle; the
// profile's texts are shown as they stand.
//
// The panel follows its environment: texts and marks draw in the named
// colours of its scheme and contrast, and a change of the environment
// builds the content again (asking the image sources anew) while an icon
// burst in flight keeps flying. It reads leading to trailing: the buttons
// of the action row start at the leading edge and the links keep the
// trailing one, and the developer's mark sits at the leading side of its
// frame.
//
// Identifiers: "about.column", "about.productIdentity", "about.icon", "about.version",
// "about.notice", "about.developer", "about.copyright", "about.actions",
// "about.help", "about.credits", "about.website", "about.support".
// [main thread]
class HV_EXPORT HVAboutPanelView : public platform::View {
public:
    static constexpr const char* className = "HVAboutPanelView";
    static constexpr platform::Size panelSize { 460, 660 };
    // The least room between the product's identity and the version line.
    static constexpr double minimumFlexibleSpace = 160;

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

    // Builds the content again from the profile and the environment, asking
    // the image sources anew. The background, a caller's wordmark and the
    // icon button (with its burst) are kept.
    void rebuild();

    void viewDidMoveToWindow() override;
    void viewEnvironmentDidChange() override;
    void resizeSubviewsWithOldSize(platform::Size oldSize) override;

private:
    // The views one build makes, top to bottom; each replaced by the next build.
    struct Content {
        std::shared_ptr<platform::View> identity;
        std::shared_ptr<platform::Label> version;
        std::shared_ptr<platform::Label> notice;
        std::shared_ptr<platform::View> divider;
        std::shared_ptr<platform::View> developer;
        std::shared_ptr<platform::Label> copyright;
        std::shared_ptr<platform::View> actions;
        std::vector<std::shared_ptr<platform::View>> all() const;
    };

    std::shared_ptr<platform::View> makeProductIdentity();
    std::shared_ptr<platform::View> makeDeveloperIdentity() const;
    std::shared_ptr<platform::View> makeActionRow() const;
    // The icon button for the profile's icon, made once and brought up to
    // date after; none when the icon gives no image.
    void updateIcon();
    // Places everything for the bounds and the reading direction, in the
    // bounds grown to the least size the content needs, centred on them.
    void layout();
    // The height of the version line down to the action row for a column
    // `width` wide, each of those views sized for it.
    double sizeBottomStack(double width);
    void layoutActionRow(platform::View& row) const;

    HVBrandingProfile m_profile;
    std::shared_ptr<platform::View> m_background;
    std::shared_ptr<platform::View> m_wordmark;
    HVRainbowGlassFinish m_rainbowFinish = HVRainbowGlassFinish::violet;
    Callback m_onHelp;
    Callback m_onCredits;
    Callback m_onIconPress;
    Callback m_onAnimationBounce;
    // Holds the content of the current build, above the background and
    // below the icon (and whatever the window lays over the panel).
    std::shared_ptr<platform::View> m_column = std::make_shared<platform::View>();
    Content m_content;
    std::shared_ptr<HVRainbowWordmark> m_rainbowWordmark; // the panel's own, when it shows one
    std::shared_ptr<HVAboutIconButton> m_iconButton;
    std::shared_ptr<HVIconBurst> m_burst; // the icon button's, kept while the panel lives
};

} // namespace hv
