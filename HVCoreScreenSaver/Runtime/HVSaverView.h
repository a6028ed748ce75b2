#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "HVCoreScreenSaver/About/HVSaverAboutPresenter.h"
#include "HVCoreScreenSaver/Runtime/HVFrame.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverFrameCadence.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkRun.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Window;
class View;
}

namespace hv {

// The base of every effect's principal view: paces the live renderer against
// the host's timer, draws its frames over black, plays the wordmark entrance
// when it starts, and hosts the options and about sheets. [main thread]
class HV_EXPORT HVSaverView : public platform::ScreenSaverView {
public:
    static constexpr const char* className = "HVSaverView";

    // Null when the platform view cannot be made with this frame. Without a
    // seed the view draws 64 random bits from the system random source.
    HVSaverView(platform::Rect frame, bool isPreview, HVSaverContext context, std::shared_ptr<HVSaverRenderer> renderer,
        std::shared_ptr<HVSaverRenderer> captureRenderer, std::uint64_t seed);
    template<typename View, typename... Arguments>
    static std::shared_ptr<View> make(platform::Rect frame, bool isPreview, Arguments&&... arguments)
    {
        if (!platform::ScreenSaverView::canInitialize(frame))
            return nullptr;
        return std::make_shared<View>(frame, isPreview, std::forward<Arguments>(arguments)...);
    }
    // A seed for a new view.
    static std::uint64_t randomSeed();

    std::string runtimeClassName() const override { return className; }

    const HVSaverContext& context() const { return m_context; }
    const std::shared_ptr<HVSaverRenderer>& renderer() const { return m_renderer; }
    const std::shared_ptr<HVSaverRenderer>& captureRenderer() const { return m_captureRenderer; }
    std::uint64_t seed() const { return m_seed; }
    std::uint64_t frameIndex() const { return m_frameIndex; }
    bool isActive() const { return m_active; }
    const HVSaverFrameCadence& frameCadence() const { return m_frameCadence; }
    const HVSaverWordmarkRun& wordmarkRun() const { return m_wordmarkRun; }
    const std::shared_ptr<platform::View>& wordmarkOverlay() const { return m_wordmarkOverlay; }
    const std::shared_ptr<platform::Window>& options() const { return m_options; }
    HVSaverAboutPresenter& information() { return m_information; }
    // The frame record of what is drawn now.
    HVFrame currentFrame() const;

    virtual std::optional<std::string> aboutLanguage() const { return m_aboutLanguage; }
    virtual void setAboutLanguage(std::optional<std::string> language) { m_aboutLanguage = std::move(language); }
    virtual bool optionsShowsCollectionIcon() const { return m_optionsShowsCollectionIcon; }
    virtual void setOptionsShowsCollectionIcon(bool shows) { m_optionsShowsCollectionIcon = shows; }
    virtual std::optional<HVBrandLinkConfiguration> optionsFooterLink() const { return m_optionsFooterLink; }
    virtual void setOptionsFooterLink(std::optional<HVBrandLinkConfiguration> link) { m_optionsFooterLink = std::move(link); }

    // Host entry points.
    void startAnimation() override;
    void stopAnimation() override;
    void animateOneFrame() override;
    void drawRect(platform::Rect dirtyRect) override;
    void viewWillMoveToWindow(platform::Window* newWindow) override;
    bool hasConfigureSheet() const override { return true; }
    std::shared_ptr<platform::Window> configureSheet() override;

    // Hooks for subclasses.
    virtual void animationDidAdvance(const HVFrame& frame);
    virtual std::shared_ptr<platform::View> makeOptionsContent();
    virtual void applyOptions();
    virtual std::shared_ptr<platform::View> makeDefaultOptionsContent();
    virtual bool supportsDefaultOptions() const;
    virtual void optionsDidChange();
    virtual void restartRenderer();
    // Closes the about sheet and the options panel. [main thread]
    virtual void closeOptions();

    // The options sheet's actions, reached by its buttons (and by selector):
    // Revert to Defaults, Done, About… and the about sheet's dismissal.
    void revertOptionsToDefaults();
    void dismissOptions();
    void showInformation();
    void closeInformation();
    // The container of the open sheet's controls; null without a sheet.
    const std::shared_ptr<platform::View>& optionsContent() const { return m_optionsContent; }

    // Probes for outside tools and the entry view, reached by selector.
    // Capture renders one frame of the capture renderer to PNG; the two
    // snapshots read the view's state. Each refuses off the main thread.
    virtual platform::Value::Dictionary hvSaverCaptureFrameV1(const platform::Value& request);
    virtual platform::Value::Dictionary hvSaverImplementationDiagnosticsV1();
    virtual platform::Value::Dictionary hvSaverAboutDiagnosticsV1();

    // Whether the shared entrance artwork exists; tests replace the answer.
    static bool wordmarkArtworkAvailable();
    static void setWordmarkArtworkAvailableForTesting(std::optional<bool> available);

protected:
    void setOptions(std::shared_ptr<platform::Window> panel, std::shared_ptr<platform::View> content);
    // The change function an option panel calls: optionsDidChange() on this
    // view while it exists. It holds the view weakly, since the panel lives
    // in the sheet this view owns.
    std::function<void()> optionsChangeHandler();

private:
    void advanceWordmark(double now);
    void removeWordmark();
    void updateCallbackInterval();
    void noteWordmarkArtworkUnavailable();
    void replaceOptionsContent(std::shared_ptr<platform::View> content);
    // The open sheet's controls, buttons, direction and chip for the saver's
    // language of the moment.
    void localizeOptions();
    // Lays the open sheet out again when the saver's language changed with
    // the desktop's.
    void followDesktopLanguage();
    // The row of About…, Revert to Defaults and Done, in the saver's language.
    void fillOptionsActions();
    // Calls `action` on this view while it exists (the sheet's buttons hold it weakly).
    std::function<void()> weakAction(void (HVSaverView::*action)());

    HVSaverContext m_context;
    std::shared_ptr<HVSaverRenderer> m_renderer;
    std::shared_ptr<HVSaverRenderer> m_captureRenderer;
    std::uint64_t m_seed;
    std::uint64_t m_frameIndex = 0;
    bool m_active = false;
    HVSaverFrameCadence m_frameCadence;
    HVSaverWordmarkRun m_wordmarkRun;
    std::shared_ptr<platform::View> m_wordmarkOverlay;
    std::shared_ptr<platform::Window> m_options;
    std::shared_ptr<platform::View> m_optionsContent;
    std::shared_ptr<platform::View> m_optionsActions;
    // The language the open sheet reads in, and the desktop's settings,
    // which can change it.
    std::string m_optionsLanguage;
    platform::ScopedObservation m_desktopObservation;
    HVSaverAboutPresenter m_information;
    std::optional<std::string> m_aboutLanguage;
    bool m_optionsShowsCollectionIcon = true;
    std::optional<HVBrandLinkConfiguration> m_optionsFooterLink = HVBrandLinkConfiguration {};
};

} // namespace hv
