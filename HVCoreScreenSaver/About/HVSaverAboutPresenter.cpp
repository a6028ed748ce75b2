/*
 * Runs one about sheet at a time. present settles the language, loads each tab's document, fills a
 * panel and attaches it to the window. fillPanel builds the panel's content from m_shown and
 * m_documents, and followDesktopLanguage loads and fills again on the same panel when the
 * desktop's language changes the result. dismiss takes the sheet down and clears that state, which
 * lets present run again. Callbacks given to the panel, the button and the notification centre
 * reach the presenter through a weak pointer to m_self, whose target the destructor sets to null.
 */
#include "HVCoreScreenSaver/About/HVSaverAboutPresenter.h"

#include "AboutContent/Shared/AboutLoader.h"
#include "AboutContent/Shared/AboutSettings.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "HVCoreScreenSaver/About/HVAboutSheet.h"
#include "HVCoreScreenSaver/About/HVSaverAboutContent.h"
#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NamedColor.h"

#include <algorithm>
#include <filesystem>

namespace hv {

namespace {

    // Any object of this image locates the core framework's bundle.
    const char imageAnchor = 0;

    constexpr platform::Rect panelRect { 0, 0, 560, 590 };
    // Fills the panel above a strip 58 high that holds the Done button: 58 + 532 = 590.
    constexpr platform::Rect hostingRect { 0, 58, 560, 532 };
    constexpr platform::Size minimumContent { 480, 400 };
    constexpr platform::Size maximumContent { 840, 900 };
    // Ends 24 from the right edge (560 - 440 - 96); the right-to-left frame mirrors it at 24 from
    // the left.
    constexpr platform::Rect doneLeftToRight { 440, 14, 96, 32 };
    constexpr platform::Rect doneRightToLeft { 24, 14, 96, 32 };

    // The panel's content view: the window background under the hosted
    // content and the Done button.
    class SheetContentView : public platform::View {
    public:
        using platform::View::View;

        void drawRect(platform::Rect) override
        {
            if (auto* context = platform::GraphicsContext::current()) {
                platform::GraphicsStateSaver saver(*context);
                context->setFillColor(platform::resolvedColor(platform::NamedColor::windowBackground, environment()));
                context->fillRect(bounds());
            }
        }
    };

    // "Starfold" becomes "hV Starfold"; a name that already has the prefix with its space stays as
    // it is.
    std::string displayName(const std::string& name) { return name.starts_with("hV ") ? name : "hV " + name; }

    std::string resourcesFolder(const platform::Bundle& bundle)
    {
        if (!bundle.resourcePath().empty())
            return bundle.resourcePath();
        // Without a reported resource path, the folder is derived from the bundle's own location.
        return (std::filesystem::path(bundle.bundlePath()) / "Contents" / "Resources").string();
    }

    // The events of one loaded tab: a missing document, or a fallback for a
    // language the descriptor promises.
    void report(const HVSaverContext& context, const std::string& language, AboutTab tab, const AboutLoadedDocument& document,
        const std::optional<AboutDescriptor>& descriptor)
    {
        const std::string resource = "About/" + language + "/" + rawValue(tab);
        if (document.unavailable) {
            HVDiagnostics::failure(context.bundle(), { "resources", "aboutContentUnavailable", resource, "show-minimal-about-content", {}, {} });
            // A missing document is reported once and not also as a missing translation.
            return;
        }
        // Without a descriptor no language counts as promised, so a fallback then goes unreported.
        const bool promised = descriptor
            && std::find(descriptor->languages.begin(), descriptor->languages.end(), language) != descriptor->languages.end();
        if (document.fallback && promised)
            HVDiagnostics::failure(context.bundle(), { "resources", "aboutTranslationUnavailable", resource, "show-english-about-content", {}, {} });
    }

} // namespace

HVSaverAboutPresenter::HVSaverAboutPresenter(std::shared_ptr<const platform::Bundle> coreBundle)
    : m_coreBundle(std::move(coreBundle))
{
}

// Clearing the target matters even though callbacks hold it weakly: one that has already locked
// the pointer keeps it alive and must still find null in it.
HVSaverAboutPresenter::~HVSaverAboutPresenter()
{
    *m_self = nullptr;
}

// A bundle given to the constructor wins; otherwise the bundle is found from an address inside
// this image. Callers allow for a null result.
std::shared_ptr<const platform::Bundle> HVSaverAboutPresenter::coreBundle() const
{
    if (m_coreBundle)
        return m_coreBundle;
    return platform::Bundle::bundleContainingAddress(&imageAnchor);
}

void HVSaverAboutPresenter::present(const HVSaverContext& context, const std::optional<platform::Image>& preview, platform::Window& attachedTo,
    const std::optional<std::string>& language)
{
    // Does nothing while this presenter's sheet is up or the window already carries another sheet.
    if (m_panel || attachedTo.attachedSheet())
        return;
    // Keeps the requested language apart from the resolved one: an empty request is what later
    // lets the sheet follow the desktop.
    Shown shown { context, preview, language, uiLanguage(language) };
    loadDocuments(shown);

    auto panel = std::make_shared<HVAboutSheet>(panelRect, platform::WindowStyleMask::titled | platform::WindowStyleMask::resizable);
    // m_panel owns the panel through a shared pointer, so closing must not release it as well.
    panel->setReleasedWhenClosed(false);
    panel->setIdentifier(sheetIdentifier);
    panel->setContentMinSize(minimumContent);
    panel->setContentMaxSize(maximumContent);
    // The sheet draws in the appearance of the window it is attached to: that
    // window's own when it has one, else the desktop's, which both windows
    // follow while they are open.
    panel->setAppearance(attachedTo.appearance());
    panel->onDismiss = [self = std::weak_ptr<HVSaverAboutPresenter*>(m_self)] {
        if (const auto presenter = self.lock(); presenter && *presenter)
            (*presenter)->dismiss();
    };
    // m_panel and m_shown must be set before fillPanel, which dereferences both.
    m_panel = panel;
    m_shown = std::move(shown);
    auto* done = fillPanel(AboutTab::overview);
    attachedTo.beginSheet(panel);
    panel->makeFirstResponder(done);

    // Without a language of its own the sheet reads in the person's, and
    // follows it when the desktop's changes while the sheet is up.
    auto& workspace = platform::NotificationCenter::workspaceCenter();
    // Any change of the display options arrives here; followDesktopLanguage returns early unless
    // the resolved language differs. dismiss resets the observation.
    m_desktopObservation = platform::ScopedObservation(workspace,
        workspace.addObserver(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr,
            [self = std::weak_ptr<HVSaverAboutPresenter*>(m_self)](const platform::Notification&) {
                if (const auto presenter = self.lock(); presenter && *presenter)
                    (*presenter)->followDesktopLanguage();
            }));
}

// A requested language is the only preference considered; otherwise the person's preferred
// languages are. They are matched against the core's localizations, or an empty list when there is
// no core bundle.
std::string HVSaverAboutPresenter::uiLanguage(const std::optional<std::string>& language) const
{
    const auto preferences = language ? std::vector<std::string> { *language } : platform::Locale::preferredLanguages();
    const auto core = coreBundle();
    return AboutLoader::language(preferences, core ? core->localizations() : std::vector<std::string> {});
}

// Replaces the documents of all tabs for shown.uiLanguage. The descriptor is read once and serves
// only the reporting.
void HVSaverAboutPresenter::loadDocuments(const Shown& shown)
{
    const std::string resources = resourcesFolder(*shown.context.bundle());
    const std::string about = (std::filesystem::path(resources) / "About").string();
    const auto descriptor = AboutSettings::readDescriptor(about);
    m_documents.clear();
    for (const AboutTab tab : aboutTabAllCases) {
        auto document = AboutLoader::load(about, shown.uiLanguage, tab);
        // Runs before the document is moved into the map, because it reads its state.
        report(shown.context, shown.uiLanguage, tab, document, descriptor);
        m_documents[tab] = std::move(document);
    }
}

// Replaces the panel's content for m_shown and returns the Done button, which the caller makes
// first responder. m_documents must already hold the matching language.
platform::Button* HVSaverAboutPresenter::fillPanel(AboutTab section)
{
    const Shown& shown = *m_shown;
    const AboutStrings strings(shown.uiLanguage, coreBundle());
    const bool rightToLeft = platform::Locale(shown.uiLanguage).characterDirectionIsRightToLeft();
    const std::string name = displayName(shown.context.name());
    m_panel->setTitle(strings.format("About %@", { name }));

    // Uses the current size, not panelRect, because a language change can refill a sheet that has
    // been resized.
    const platform::Size size = m_panel->contentSize();
    auto content = std::make_shared<SheetContentView>(platform::Rect { { 0, 0 }, size });
    content->setIdentifier(sheetIdentifier);
    // In a panel 700 by 650 the hosted content gets 700 by 592, starting at y 58.
    auto hosting = std::make_shared<HVSaverAboutContent>(platform::Rect { 0, hostingRect.minY(), size.width, size.height - hostingRect.minY() },
        HVSaverAboutContent::Fields { name, shown.context.version() + " (" + shown.context.build() + ")", m_documents,
            resourcesFolder(*shown.context.bundle()), strings, shown.preview,
            rightToLeft ? platform::LayoutDirection::rightToLeft : platform::LayoutDirection::leftToRight });
    hosting->setIdentifier(contentIdentifier);
    hosting->setSection(section);
    content->addSubview(hosting);

    auto done = platform::Button::pushButton(strings.text("Done"), [self = std::weak_ptr<HVSaverAboutPresenter*>(m_self)](platform::Control&) {
        if (const auto presenter = self.lock(); presenter && *presenter)
            (*presenter)->dismiss();
    });
    done->setBezelStyle(platform::BezelStyle::rounded);
    // Its distance to the trailing and bottom edges, whatever the width.
    platform::Rect frame = rightToLeft ? doneRightToLeft : doneLeftToRight;
    // At a width of 700 the button moves from 440 to 580, which keeps 24 free on its right; right
    // to left it needs no shift, as it is measured from the left.
    if (!rightToLeft)
        frame.origin.x += size.width - panelRect.width();
    done->setFrame(frame);
    done->setKeyEquivalent(platform::Button::returnKeyEquivalent);
    done->setIdentifier(doneIdentifier);
    // The margins named are the ones that stretch, so the button keeps its distance to the bottom
    // and to the trailing edge.
    done->setAutoresizingMask(platform::AutoresizingMask::maxYMargin
        | (rightToLeft ? platform::AutoresizingMask::maxXMargin : platform::AutoresizingMask::minXMargin));
    content->addSubview(done);
    m_panel->setContentView(content);
    // The raw pointer stays valid while the content view, which holds the button, remains in the
    // panel.
    return done.get();
}

void HVSaverAboutPresenter::followDesktopLanguage()
{
    // A sheet opened with a language of its own keeps it.
    if (!m_panel || !m_shown || m_shown->language)
        return;
    const std::string language = uiLanguage(std::nullopt);
    if (language == m_shown->uiLanguage)
        return;
    // The same sheet, on the same tab, with the documents and texts of the
    // new language.
    auto* shownContent = dynamic_cast<HVSaverAboutContent*>(m_panel->contentView()->findViewWithIdentifier(contentIdentifier));
    // Read before fillPanel replaces the content that knows the current tab.
    const AboutTab section = shownContent ? shownContent->section() : AboutTab::overview;
    m_shown->uiLanguage = language;
    loadDocuments(*m_shown);
    // The old Done button leaves with the old content, so the focus goes to the new one.
    m_panel->makeFirstResponder(fillPanel(section));
}

// Asks for a fixed frame with a fixed seed: index 350 at 35 frames per second lies 10 seconds in.
platform::Value HVSaverAboutPresenter::previewRequest()
{
    using Key = HVCaptureRequest::Key;
    return platform::Value::Dictionary {
        { Key::schema, platform::Value(HVSaverProtocol::schemaVersion) },
        { Key::width, platform::Value(560) },
        { Key::height, platform::Value(350) },
        { Key::frameIndex, platform::Value(350) },
        { Key::framesPerSecond, platform::Value(35) },
        { Key::seed, platform::Value("42") },
        { Key::watermark, platform::Value(HVCaptureRequest::Watermark::iceV1) },
    };
}

// A reply without the key, with a value that is not data, or with data that does not decode gives
// no image, and the Overview tab then shows no preview.
std::optional<platform::Image> HVSaverAboutPresenter::previewImage(const platform::Value::Dictionary& reply)
{
    const auto png = reply.find(HVCaptureReply::Key::png);
    const auto* data = png == reply.end() ? nullptr : png->second.data();
    if (!data)
        return std::nullopt;
    auto image = platform::ImageIO::decode(*data);
    return image ? std::optional<platform::Image>(*image) : std::nullopt;
}

// Does nothing when no sheet is up, so a second call does not run onDismiss again.
void HVSaverAboutPresenter::dismiss()
{
    if (!m_panel)
        return;
    // Kept alive until the end: the Done button that called this lives in it.
    const auto panel = m_panel;
    // Ends the sheet on its window only if it is still attached to one.
    if (auto* parent = panel->sheetParent())
        parent->endSheet(*panel);
    panel->orderOut();
    panel->setContentView(nullptr);
    m_panel = nullptr;
    m_documents.clear();
    m_shown.reset();
    m_desktopObservation.reset();
    // Called last, with the state already cleared, so the handler may present a new sheet.
    if (onDismiss)
        onDismiss();
}

} // namespace hv
