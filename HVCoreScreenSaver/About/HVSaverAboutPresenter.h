#pragma once

#include "AboutContent/Shared/AboutDocument.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Bundle;
class Button;
class Window;
}

namespace hv {

class HVAboutSheet;

// Presents the about sheet of a saver on its options panel and takes it down
// again: picks the sheet's language, loads the three documents, reports
// missing and untranslated ones, and builds the panel with its content and
// Done button. A sheet given no language follows the person's while it is
// up. One presenter per saver view. [main thread]
class HV_EXPORT HVSaverAboutPresenter {
public:
    static constexpr const char* sheetIdentifier = "saver.about";
    static constexpr const char* doneIdentifier = "info.done";
    static constexpr const char* contentIdentifier = "about.hosting";

    // The about sheet's texts come from the core framework's own bundle.
    HVSaverAboutPresenter() = default;
    // From `coreBundle` instead: for hosts whose core image sits in no
    // framework bundle (the build tree, tests).
    explicit HVSaverAboutPresenter(std::shared_ptr<const platform::Bundle> coreBundle);
    ~HVSaverAboutPresenter();

    HVSaverAboutPresenter(const HVSaverAboutPresenter&) = delete;
    HVSaverAboutPresenter& operator=(const HVSaverAboutPresenter&) = delete;

    // Present while the about sheet is up.
    const std::shared_ptr<HVAboutSheet>& panel() const { return m_panel; }
    const std::map<AboutTab, AboutLoadedDocument>& documents() const { return m_documents; }

    // Run after each dismissal, once the sheet is gone.
    std::function<void()> onDismiss;

    // Builds the sheet and begins it on the window; nothing when this
    // presenter's sheet or any other sheet is shown there. `language`
    // replaces the user's preferred languages when given.
    void present(const HVSaverContext& context, const std::optional<platform::Image>& preview, platform::Window& attachedTo,
        const std::optional<std::string>& language);
    // Ends the sheet, then runs onDismiss; nothing when no sheet is shown.
    void dismiss();

    // The preview "About..." shows: the request the saver view answers
    // through its own capture entry point (560 x 350, frame 350 at 35 frames
    // per second, seed "42", the ice watermark), and the image of its reply's
    // PNG (none when the reply has no image).
    static platform::Value previewRequest();
    static std::optional<platform::Image> previewImage(const platform::Value::Dictionary& reply);

private:
    // What the sheet shows, kept to lay it out again in another language.
    struct Shown {
        HVSaverContext context;
        std::optional<platform::Image> preview;
        std::optional<std::string> language; // given by the owner
        std::string uiLanguage;              // the sheet's
    };

    std::shared_ptr<const platform::Bundle> coreBundle() const;
    // The sheet's language: the core's best for `language`, or for the
    // person's preferred languages without one.
    std::string uiLanguage(const std::optional<std::string>& language) const;
    // The three documents in the sheet's language, each missing or
    // untranslated one reported.
    void loadDocuments(const Shown& shown);
    // The panel's title and content (the hosted content on `section`, and
    // the Done button, which it answers).
    platform::Button* fillPanel(AboutTab section);
    // The sheet again in the person's new language, when it follows theirs.
    void followDesktopLanguage();

    std::shared_ptr<const platform::Bundle> m_coreBundle;
    std::shared_ptr<HVAboutSheet> m_panel;
    std::map<AboutTab, AboutLoadedDocument> m_documents;
    std::optional<Shown> m_shown;
    platform::ScopedObservation m_desktopObservation;
    // Lets the panel's Escape reach the presenter without owning it.
    std::shared_ptr<HVSaverAboutPresenter*> m_self = std::make_shared<HVSaverAboutPresenter*>(this);
};

} // namespace hv
