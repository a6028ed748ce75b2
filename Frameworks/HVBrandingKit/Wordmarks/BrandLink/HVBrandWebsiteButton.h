#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmarkArtwork.h"
#include "Platform/Foundation/Export.h"
#include "Platform/UI/Button.h"
#include "Platform/Workspace/URLOpener.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Path;
}

namespace hv {

class HVPassiveWordmarkHost;

// The maker's website as a button showing the wordmark artwork: no bezel and
// no title, announced as a link, focusable with a pill-shaped focus ring
// while enabled, pressed by a click or by the keyboard (Space) while it has
// the focus, with the pointing-hand cursor over it. Pressing it opens the
// website through the desktop's link rule, or hands the link to the
// configuration's handler instead; a failure is logged ("Could not open the
// Halvorn website", category "BrandLink"), never shown.
//
// Ownership: the button owns its artwork host, its only subview.
// [main thread]
class HV_EXPORT HVBrandWebsiteButton final : public platform::Button {
public:
    static constexpr const char* className = "HVBrandWebsiteButton";
    static constexpr const char* identifierName = "halvorn.website";
    static constexpr const char* linkRole = "link";
    static constexpr const char* darkAppearance = "NSAppearanceNameDarkAqua";
    static constexpr const char* lightAppearance = "NSAppearanceNameAqua";
    static constexpr double focusRingInset = 3;

    explicit HVBrandWebsiteButton(platform::Rect frame = {});
    ~HVBrandWebsiteButton() override;

    std::string runtimeClassName() const override { return className; }

    const HVBrandLinkConfiguration& link() const { return m_link; }
    void setLink(HVBrandLinkConfiguration link) { m_link = std::move(link); }
    HVPassiveWordmarkHost* artwork() const { return m_artwork.get(); }

    // The update of the linked wordmark: link, enabled state, texts in the
    // link's language, and the artwork (its host made once).
    void update(const HVBrandLinkConfiguration& link, const HVLinkedWordmarkArtwork& artwork);
    // Drops the artwork host and the link's handler.
    void releaseContent();

    // The system appearance the button draws in: its environment's scheme.
    std::string appearanceName() const;
    // The accessibility help: what a press does.
    const std::string& accessibilityHelp() const { return m_accessibilityHelp; }

    // Opens the website (or asks the handler). Nothing when disabled.
    void visitWebsite();
    // The link rule the button opens through; tests give one with their own
    // opener programs.
    void setURLOpener(platform::URLOpener opener) { m_opener = std::move(opener); }

    bool acceptsFirstResponder() const override { return isEnabled(); }
    // Taking the focus scrolls the button into view; the ring follows the focus.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // A press: takes the focus when enabled and in a window, then is handled
    // as a button's (a click on the release inside).
    bool mouseDown(const platform::MouseEvent& event) override;
    // The pointing hand over the whole bounds while enabled.
    void resetCursorRects() override;
    // The bounds inset by 3 points; the focus ring is the pill over it.
    platform::Rect focusRingMaskBounds() const;
    platform::Path focusRingPath() const;
    bool hasFocus() const;

    // The button draws only its focus ring; the artwork host draws the rest.
    void drawRect(platform::Rect dirtyRect) override;
    // The artwork learns the environment it is now shown in.
    void viewEnvironmentDidChange() override;

private:
    void logFailure() const;

    HVBrandLinkConfiguration m_link;
    std::shared_ptr<HVPassiveWordmarkHost> m_artwork;
    std::string m_accessibilityHelp;
    platform::URLOpener m_opener;
};

} // namespace hv
