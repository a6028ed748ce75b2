/*
 * Drives a saver's live renderer from the host's timer, plays the wordmark entrance over it, and
 * builds and releases the options and about sheets. A callback enters at animateOneFrame, which
 * moves the entrance on, sets the timer interval and asks the cadence whether a frame is due; a
 * due frame raises the frame index and requests a redraw, which drawRect passes to the renderer.
 * Captures use a second renderer, so they leave the live picture alone. configureSheet builds the
 * sheet, localizeOptions fills it, and closeOptions lets it go. A changed option runs through
 * optionsDidChange, which applies it and then restarts the live renderer.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"

#include "HVCoreScreenSaver/Sharing/HVSaverSharing.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Capture/HVFrameCapture.h"
#include "HVCoreScreenSaver/Options/HVOptionsLayout.h"
#include "HVCoreScreenSaver/Options/HVOptionsPanel.h"
#include "HVCoreScreenSaver/Capture/HVSaverProbes.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkOverlay.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/SystemRandomNumberGenerator.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace hv {

namespace {

// A bare saver view cannot be made by the host: every effect's view class
// brings its own renderers. The selectors reach the most derived overrides.
const platform::ClassRegistrar saverViewClass({ HVSaverView::className, platform::ScreenSaverView::className, "",
    [](const platform::Value&) -> platform::ObjectRef { return nullptr; },
    {
        { "startAnimation", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).startAnimation(); return {}; } },
        { "stopAnimation", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).stopAnimation(); return {}; } },
        { "animateOneFrame", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).animateOneFrame(); return {}; } },
        { "hasConfigureSheet", [](platform::Object& self, const platform::Value&) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hasConfigureSheet(); } },
        { "closeOptions", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).closeOptions(); return {}; } },
        { "revertOptionsToDefaults", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).revertOptionsToDefaults(); return {}; } },
        { "dismissOptions", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).dismissOptions(); return {}; } },
        { "showInformation", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).showInformation(); return {}; } },
        { "closeInformation", [](platform::Object& self, const platform::Value&) -> platform::Value { dynamic_cast<HVSaverView&>(self).closeInformation(); return {}; } },
        { HVSaverProtocol::captureFrameSelector, [](platform::Object& self, const platform::Value& request) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverCaptureFrameV1(request); } },
        { HVSaverProtocol::implementationDiagnosticsSelector, [](platform::Object& self, const platform::Value&) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverImplementationDiagnosticsV1(); } },
        { HVSaverProtocol::aboutDiagnosticsSelector, [](platform::Object& self, const platform::Value&) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverAboutDiagnosticsV1(); } },
    } });

// The options sheet's button row: title key, English title, action, frame
// (x, width), identifier.
struct OptionsButton {
    const char* key;
    const char* title;
    // Also identifies the button: fillOptionsActions compares this pointer to decide which one can
    // be disabled and which one answers the Return key.
    void (HVSaverView::*action)();
    double x;
    double width;
    const char* identifier;
};

// Frames are laid out left to right with gaps of 8: 0 to 248, 256 to 380 and 388 to 512. A longer
// button needs the x of those after it moved by hand.
const OptionsButton optionsButtons[] = {
    { "about", "About…", &HVSaverView::showInformation, 0, 248, "options.about" },
    { "revertDefaults", "Revert to Defaults", &HVSaverView::revertOptionsToDefaults, 256, 124, "options.revertDefaults" },
    { "done", "Done", &HVSaverView::dismissOptions, 388, 124, "options.done" },
};

// Turns each of the branded panel's diagnostics into events of the saver.
HVBrandedPanelDiagnosticHandler panelDiagnostics(std::shared_ptr<platform::Bundle> bundle)
{
    // The handler holds the bundle by value and no view, so it can still report after the view has
    // gone.
    return [bundle](const HVBrandedPanelDiagnostic& diagnostic) {
        if (const auto* water = diagnostic.as<HVBrandedPanelDiagnostic::WaterUnavailable>()) {
            HVDiagnostics::waterFailure(bundle, water->failure);
            return;
        }
        // Whatever is neither a water failure nor missing artwork is reported as a missing
        // decoration, so a new kind of diagnostic would land there until it gets a case of its
        // own.
        const bool artwork = diagnostic.as<HVBrandedPanelDiagnostic::ArtworkUnavailable>() != nullptr;
        HVDiagnostics::failure(bundle, {
            .category = "resources",
            .reason = artwork ? "brandingArtworkUnavailable" : "brandingDecorationUnavailable",
            .resource = artwork ? "orrelan-2026" : "options-panel",
            .action = artwork ? "retain-velvet-and-controls" : "retain-controls",
            .error = std::nullopt,
            .detail = std::string(),
        });
    };
}

// The product name: the saver's name with the maker's prefix in front.
std::string productName(const std::string& name) { return name.starts_with("hV ") ? name : "hV " + name; }

// An empty value means that nothing is forced and the real artwork is asked; true or false
// replaces that answer for the whole process.
std::optional<bool>& artworkAvailabilityOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

// Both renderers must be non-null: the live one is used in the body below, and the capture one is
// dereferenced later without a check.
HVSaverView::HVSaverView(platform::Rect frame, bool isPreview, HVSaverContext context, std::shared_ptr<HVSaverRenderer> renderer,
    std::shared_ptr<HVSaverRenderer> captureRenderer, std::uint64_t seed)
    : platform::ScreenSaverView(frame, isPreview)
    , m_context(std::move(context))
    , m_renderer(std::move(renderer))
    , m_captureRenderer(std::move(captureRenderer))
    , m_seed(seed)
{
    // Reads the member because the parameter has been moved from and is empty by now.
    // effectiveFrameRate keeps the divisor at 1 or more: a rate of 0 gives an interval of one
    // second, a rate of 30 gives 1/30.
    setAnimationTimeInterval(1.0 / static_cast<double>(effectiveFrameRate(m_renderer->framesPerSecond())));
}

std::uint64_t HVSaverView::randomSeed() { return platform::systemRandom64(); }

// The rate is asked for anew at each call, so a frame record follows a settings change at once.
HVFrame HVSaverView::currentFrame() const { return HVFrame { m_frameIndex, m_renderer->framesPerSecond(), m_seed }; }

void HVSaverView::startAnimation()
{
    // A second start while running must not replay the entrance, and a view outside a window has
    // nothing to animate.
    if (m_active || !window())
        return;
    // Set before updateCallbackInterval, which raises the rate for the entrance only while the
    // view is active. The run has to be started before that call for the same reason.
    m_active = true;
    platform::SystemRandomNumberGenerator generator;
    m_wordmarkRun.start(platform::systemUptime(), generator);
    m_frameCadence.reset();
    updateCallbackInterval();
    platform::ScreenSaverView::startAnimation();
}

void HVSaverView::stopAnimation()
{
    // Cleared first, so that updateCallbackInterval at the end falls back to the renderer's own
    // rate. There is no check for an inactive view, so a repeated stop runs through the same
    // steps. The frame index is kept, and a later start continues from it.
    m_active = false;
    m_wordmarkRun.stop();
    removeWordmark();
    platform::ScreenSaverView::stopAnimation();
    m_frameCadence.reset();
    updateCallbackInterval();
}

void HVSaverView::animateOneFrame()
{
    // A callback that arrives after the stop must not move the picture.
    if (!m_active)
        return;
    // Read before updateCallbackInterval can change it: the cadence must count the interval this
    // callback ran at, not the one chosen for the next.
    const double interval = animationTimeInterval();
    advanceWordmark(platform::systemUptime());
    updateCallbackInterval();
    // With callbacks at 60 per second and a renderer rate of 30, each callback adds 30/60 = 0.5.
    // The first leaves a fraction of 0.5 and returns here; the second reaches 1, so a frame is due
    // and the fraction goes back to 0.
    if (!m_frameCadence.advance(interval, m_renderer->framesPerSecond()))
        return;
    m_frameIndex += 1; // wraps at 2^64 like every unsigned counter
    setNeedsDisplay(true);
    // The hook runs after the index has risen, so subclasses see the frame that the coming redraw
    // will use.
    animationDidAdvance(HVFrame { m_frameIndex, m_renderer->framesPerSecond(), m_seed });
}

// The dirty rectangle is ignored and the whole bounds are drawn each time, since a renderer is
// asked for a complete frame.
void HVSaverView::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current(); context && !m_renderer->paintsEveryPixel(bounds())) {
        context->setFillColor(platform::Color::black());
        context->fillRect(bounds());
    }
    m_renderer->render(bounds(), currentFrame());
}

void HVSaverView::viewWillMoveToWindow(platform::Window* newWindow)
{
    // A null window means the view is leaving its window. Animation stops before the renderers are
    // reset, so no callback advances a frame in between. A move to another window skips all this
    // and keeps the running state.
    if (!newWindow) {
        stopAnimation();
        closeOptions();
        m_renderer->reset();
        m_captureRenderer->reset();
    }
    platform::ScreenSaverView::viewWillMoveToWindow(newWindow);
}

std::shared_ptr<platform::Window> HVSaverView::configureSheet()
{
    const auto& bundle = m_context.bundle();
    HVDiagnostics::debug(bundle, "optionsRequested");
    // A repeated request gets the sheet that is already open. closeOptions empties the member, so
    // the request after that builds a new one.
    if (m_options)
        return m_options;

    auto panel = std::make_shared<HVOptionsPanel>(platform::Rect { { 0, 0 }, HVBrandedPanelConfiguration::panelSize }, platform::WindowStyleMask::titled);
    // The shared pointers decide how long the panel lives; closing it must not release it as well.
    panel->setReleasedWhenClosed(false);
    panel->setTitle(m_context.name());
    // The view owns the panel and the panel owns this handler, so a strong reference would form a
    // cycle that keeps both alive.
    std::weak_ptr<platform::Object> weakView = weak_from_this();
    panel->onDismiss = [weakView] {
        if (auto view = weakView.lock())
            static_cast<HVSaverView&>(*view).closeOptions();
    };
    m_options = panel;
    // These two containers stay for as long as the sheet does. A language change swaps only what
    // is inside them, so the branded panel around them need not be rebuilt.
    m_optionsContent = std::make_shared<platform::View>(platform::Rect { { 0, 0 }, HVBrandedPanelConfiguration::contentSize });
    m_optionsActions = std::make_shared<platform::View>(platform::Rect { { 0, 0 }, HVBrandedPanelConfiguration::actionsSize });

    platform::SystemRandomNumberGenerator generator;
    const auto& finishes = HVRainbowGlassFinishCases::allCases();
    // The remainder keeps the index inside the list, which must not be empty. The choice is made
    // once per sheet, so a language change leaves the finish as it is.
    const auto finish = finishes[generator.next() % finishes.size()];
    const bool sharingFlag = bundle && HVSaverSharing::isSharingPrototype(*bundle);
    std::optional<HVBrandLinkConfiguration> footerLink;
    // A link that names its own language keeps it; otherwise it takes the saver's. No link at all
    // leaves the footer without one.
    if (auto link = optionsFooterLink())
        footerLink = HVBrandLinkConfiguration(link->language ? link->language : m_context.language(), link->onActivate);
    auto branded = std::make_shared<HVBrandedPanel>(productName(m_context.name()), finish,
        HVSaverSharing::panelConfiguration(sharingFlag), HVSkinMotion(true, true, false),
        std::move(footerLink), panelDiagnostics(bundle), m_optionsContent, m_optionsActions);
    branded->rainbowCollectionIcon(optionsShowsCollectionIcon());
    // A sharing prototype offers its media and product link from a chip in
    // the panel's bottom trailing corner, above every other layer.
    if (auto chip = sharingFlag ? HVSaverSharing::makeShareChip(m_context) : nullptr)
        branded->setAccessory(chip);
    // Must come before localizeOptions, which finds the branded panel through the content view and
    // returns without filling anything if it is not there.
    panel->setContentView(branded);
    localizeOptions();
    // A person who changes the desktop's language while the sheet is open
    // sees it in the new one.
    auto& workspace = platform::NotificationCenter::workspaceCenter();
    // Kept in a member so that closeOptions can end the observation together with the sheet.
    m_desktopObservation = platform::ScopedObservation(workspace,
        workspace.addObserver(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr,
            [follow = weakAction(&HVSaverView::followDesktopLanguage)](const platform::Notification&) { follow(); }));
    return m_options;
}

void HVSaverView::followDesktopLanguage()
{
    // A notification that leaves the language unchanged is ignored, so the controls are not
    // rebuilt under someone using them.
    if (m_options && m_optionsLanguage != m_context.language())
        localizeOptions();
}

void HVSaverView::localizeOptions()
{
    // A sheet installed through setOptions may have some other content view; the cast then gives
    // null and that sheet is left as it is.
    auto* branded = m_options ? dynamic_cast<HVBrandedPanel*>(m_options->contentView().get()) : nullptr;
    if (!branded)
        return;
    // Remembered for followDesktopLanguage, which compares it with the context's language at the
    // next notification.
    m_optionsLanguage = m_context.language();
    const bool rightToLeft = m_context.isRightToLeft();
    replaceOptionsContent(makeOptionsContent());
    fillOptionsActions();
    // The whole sheet reads in the saver's language, whatever the desktop's.
    branded->setEnvironmentOverrides({
        .layoutDirection = rightToLeft ? platform::LayoutDirection::rightToLeft : platform::LayoutDirection::leftToRight,
        .locale = m_context.locale(),
    });
    // The cast also gives null when no accessory was set, as in a sheet without a share chip.
    if (auto* chip = dynamic_cast<HVSaverShareChip*>(branded->accessory())) {
        HVSaverSharing::placeShareChip(*chip, branded->bounds(), rightToLeft);
        chip->followLanguage();
    }
}

void HVSaverView::fillOptionsActions()
{
    auto& row = *m_optionsActions;
    // Iterates over a copy, because removing a view changes the row's own list.
    for (const auto& old : std::vector<std::shared_ptr<platform::View>>(row.subviews()))
        old->removeFromSuperview();
    for (const auto& item : optionsButtons) {
        auto button = std::make_shared<platform::Button>(platform::Rect { item.x, 0, item.width, 32 });
        button->setBezelStyle(platform::BezelStyle::rounded);
        button->setTitle(m_context.text(item.key, item.title));
        button->setIdentifier(item.identifier);
        button->setAction([action = weakAction(item.action)](platform::Control&) { action(); });
        // A view without defaults still shows the button, but disabled, so the row keeps its
        // layout.
        if (item.action == &HVSaverView::revertOptionsToDefaults)
            button->setEnabled(supportsDefaultOptions());
        if (item.action == &HVSaverView::dismissOptions)
            button->setKeyEquivalent(platform::Button::returnKeyEquivalent);
        row.addSubview(button);
    }
    HVOptionsLayout::localize(row, m_context);
}

// The locked pointer keeps the view alive until the action returns, even if the action closes the
// sheet that holds the button. Once the view is gone, the call does nothing.
std::function<void()> HVSaverView::weakAction(void (HVSaverView::*action)())
{
    std::weak_ptr<platform::Object> weakView = weak_from_this();
    return [weakView, action] {
        if (auto view = weakView.lock())
            (static_cast<HVSaverView&>(*view).*action)();
    };
}

void HVSaverView::replaceOptionsContent(std::shared_ptr<platform::View> content)
{
    // Without an open sheet there is no container, and the new content is simply dropped.
    if (!m_optionsContent)
        return;
    for (const auto& old : std::vector<std::shared_ptr<platform::View>>(m_optionsContent->subviews()))
        old->removeFromSuperview();
    // Checked after the old controls are removed, so null content leaves the container empty.
    if (!content)
        return;
    content->setFrame(m_optionsContent->bounds());
    content->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    HVOptionsLayout::localize(*content, m_context);
    // No colours are given here: the controls draw with the named colours of
    // the environment they join (the panel's, which follows the window and
    // the desktop), so they turn light on the black velvet in dark and back
    // again, also while the sheet is open.
    m_optionsContent->addSubview(std::move(content));
}

void HVSaverView::revertOptionsToDefaults()
{
    // Ends any text editing first, so that a half-typed value is not committed over the defaults
    // later. A refusal is ignored because the controls are about to be replaced.
    if (auto* panel = dynamic_cast<platform::Panel*>(m_options.get()))
        (void)panel->makeFirstResponder(nullptr);
    auto content = makeDefaultOptionsContent();
    // Null means the effect has no defaults: the controls and the settings stay as they are, and
    // nothing is reported.
    if (!content)
        return;
    replaceOptionsContent(std::move(content));
    optionsDidChange();
    HVDiagnostics::debug(m_context.bundle(), "optionsDefaultsRestored");
}

void HVSaverView::dismissOptions()
{
    // Done gives the focused control the chance to refuse an unfinished edit, and the sheet then
    // stays open. closeOptions itself does not ask, so leaving the window closes the sheet
    // regardless.
    if (auto* panel = dynamic_cast<platform::Panel*>(m_options.get()); panel && !panel->makeFirstResponder(nullptr))
        return;
    closeOptions();
}

void HVSaverView::showInformation()
{
    // The about sheet is presented on the options sheet, so it needs that one open, and a second
    // request while it is showing does nothing.
    if (m_information.panel() || !m_options)
        return;
    const auto preview = HVSaverAboutPresenter::previewImage(hvSaverCaptureFrameV1(HVSaverAboutPresenter::previewRequest()));
    std::weak_ptr<platform::Object> weakView = weak_from_this();
    m_information.onDismiss = [weakView] {
        if (auto view = weakView.lock())
            HVDiagnostics::debug(static_cast<HVSaverView&>(*view).context().bundle(), "aboutReleased");
    };
    m_information.present(m_context, preview, *m_options, aboutLanguage());
    HVDiagnostics::debug(m_context.bundle(), "aboutPresentationRequested");
}

void HVSaverView::closeInformation() { m_information.dismiss(); }

void HVSaverView::animationDidAdvance(const HVFrame&) { }
std::shared_ptr<platform::View> HVSaverView::makeOptionsContent() { return std::make_shared<platform::View>(); }
void HVSaverView::applyOptions() { }
// Works together with supportsDefaultOptions: that one enables the button, this one supplies the
// controls. An effect that overrides only one gets either a button that changes nothing or one
// that cannot be pressed.
std::shared_ptr<platform::View> HVSaverView::makeDefaultOptionsContent() { return nullptr; }
bool HVSaverView::supportsDefaultOptions() const { return false; }

void HVSaverView::optionsDidChange()
{
    // A control may still report a change after its sheet has closed; such a late change is
    // dropped.
    if (!m_options)
        return;
    // Applied before the restart, so the renderer starts afresh with the new settings and the
    // timer interval is worked out from the new rate.
    applyOptions();
    restartRenderer();
}

// Starts the picture again from frame 0 with the same seed. A wordmark entrance in progress is
// left running.
void HVSaverView::restartRenderer()
{
    m_frameIndex = 0;
    m_renderer->reset();
    m_frameCadence.reset();
    updateCallbackInterval();
    setNeedsDisplay(true);
}

void HVSaverView::closeOptions()
{
    // The about sheet goes first because it hangs on the options panel, and it is dismissed even
    // when no options panel is open.
    m_information.dismiss();
    if (!m_options)
        return;
    // Moving the pointer out leaves m_options null before the panel is taken down, so a dismissal
    // callback that calls closeOptions again returns at the check above. The local pointer keeps
    // the panel alive to the end of this method.
    auto panel = std::move(m_options);
    m_optionsContent.reset();
    m_optionsActions.reset();
    m_desktopObservation.reset();
    // A panel that was built but never attached as a sheet has no parent to end it on.
    if (auto* parent = panel->sheetParent())
        parent->endSheet(*panel);
    panel->orderOut();
    panel->setContentView(nullptr);
    HVDiagnostics::debug(m_context.bundle(), "optionsReleased");
}

std::function<void()> HVSaverView::optionsChangeHandler()
{
    std::weak_ptr<platform::Object> weakView = weak_from_this();
    return [weakView] {
        if (auto view = weakView.lock())
            static_cast<HVSaverView&>(*view).optionsDidChange();
    };
}

// optionsDidChange and showInformation look only at m_options, so both work with a sheet installed
// here. The button row is not touched.
void HVSaverView::setOptions(std::shared_ptr<platform::Window> panel, std::shared_ptr<platform::View> content)
{
    m_options = std::move(panel);
    m_optionsContent = std::move(content);
}

platform::Value::Dictionary HVSaverView::hvSaverCaptureFrameV1(const platform::Value& request)
{
    // Uses the capture renderer, so neither the live frame index nor what the live renderer has
    // accumulated is disturbed.
    return HVFrameCapture {}.capture(request, *m_captureRenderer, m_context.bundle());
}

platform::Value::Dictionary HVSaverView::hvSaverImplementationDiagnosticsV1() { return HVSaverProbes::implementationDiagnostics(*this); }

platform::Value::Dictionary HVSaverView::hvSaverAboutDiagnosticsV1() { return HVSaverProbes::aboutDiagnostics(*this); }

bool HVSaverView::wordmarkArtworkAvailable()
{
    if (auto forced = artworkAvailabilityOverride())
        return *forced;
    return HVAnimatedIceWordmark::artworkAvailable();
}

// Passing an empty value brings back the real answer.
void HVSaverView::setWordmarkArtworkAvailableForTesting(std::optional<bool> available) { artworkAvailabilityOverride() = available; }

void HVSaverView::advanceWordmark(double now)
{
    // Progress together with an animation means the entrance is showing: an existing overlay is
    // updated, otherwise one is created. Without them, the overlay is removed only once the run
    // has finished.
    const auto progress = m_wordmarkRun.advance(now);
    if (progress && m_wordmarkRun.animation) {
        if (auto* overlay = dynamic_cast<HVSaverWordmarkOverlay*>(m_wordmarkOverlay.get())) {
            overlay->update(*m_wordmarkRun.animation, *progress);
            return;
        }
        // Asked only when an overlay has to be made; one that is already showing keeps its
        // artwork.
        if (wordmarkArtworkAvailable()) {
            m_wordmarkOverlay = std::make_shared<HVSaverWordmarkOverlay>(*m_wordmarkRun.animation, *progress, bounds());
            addSubview(m_wordmarkOverlay);
            return;
        }
        noteWordmarkArtworkUnavailable();
        return;
    }
    if (m_wordmarkRun.phase == "finished")
        removeWordmark();
}

void HVSaverView::noteWordmarkArtworkUnavailable()
{
    HVDiagnostics::Failure failure;
    failure.category = "rendering";
    failure.reason = "wordmarkArtworkUnavailable";
    failure.resource = "Halvorn-ice";
    failure.action = "omit-decorative-entrance";
    failure.detail = std::string();
    HVSaverDiagnosticRouter::send(m_context.bundle(), HVDiagnostics::failureEvent(failure));
    // Ends the run so that the same failure is not sent again at every callback. The saver itself
    // goes on without the entrance.
    m_wordmarkRun.stop();
}

void HVSaverView::removeWordmark()
{
    // Both the end of the entrance and stopAnimation come here, so the overlay may already be
    // gone. The artwork is forgotten only after the view that shows it has been released.
    if (m_wordmarkOverlay) {
        m_wordmarkOverlay->removeFromSuperview();
        m_wordmarkOverlay.reset();
        HVAnimatedIceWordmark::forgetArtwork();
    }
}

void HVSaverView::updateCallbackInterval()
{
    std::int64_t rate = effectiveFrameRate(m_renderer->framesPerSecond());
    // The entrance can need more callbacks than the renderer. A renderer at rate 1 is called at
    // the entrance's minimum while it plays, and the cadence still lets through only one frame per
    // second; a renderer faster than the minimum keeps its own rate.
    if (m_active && m_wordmarkRun.needsAnimationCallbacks())
        rate = std::max(rate, HVSaverWordmarkRun::minimumFramesPerSecond);
    const double interval = 1.0 / static_cast<double>(rate);
    const double current = animationTimeInterval();
    // Runs at every callback, so the timer is set only when the value differs. Exact comparison is
    // enough, because the same rate gives the same quotient.
    if (std::isnan(current) || current != interval)
        setAnimationTimeInterval(interval);
}

} // namespace hv
