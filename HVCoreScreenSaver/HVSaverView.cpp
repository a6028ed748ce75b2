/*
 * Drives a saver's renderer from the host's animation callbacks and lays the animated wordmark
 * over it at the start. Each callback moves the wordmark, adjusts the timer, then asks the frame
 * cadence whether the renderer is due a new frame; only then does the frame index rise and a
 * redraw follow. Starting, stopping and restarting all reset the cadence and recompute the timer
 * interval, which depends on whether the view is active and the wordmark still runs. Leaving the
 * window stops the animation, closes the options and resets both renderers.
 */
#include "HVCoreScreenSaver/HVSaverView.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVAnimatedIceWordmark.h"
#include "HVCoreScreenSaver/HVDiagnostics.h"
#include "HVCoreScreenSaver/HVFrameCapture.h"
#include "HVCoreScreenSaver/HVSaverProbes.h"
#include "HVCoreScreenSaver/HVSaverProtocol.h"
#include "HVCoreScreenSaver/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/HVSaverWordmarkOverlay.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/SystemRandomNumberGenerator.h"
#include "Platform/Graphics/GraphicsContext.h"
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
        { HVSaverProtocol::captureFrameSelector, [](platform::Object& self, const platform::Value& request) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverCaptureFrameV1(request); } },
        { HVSaverProtocol::implementationDiagnosticsSelector, [](platform::Object& self, const platform::Value&) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverImplementationDiagnosticsV1(); } },
        { HVSaverProtocol::aboutDiagnosticsSelector, [](platform::Object& self, const platform::Value&) -> platform::Value { return dynamic_cast<HVSaverView&>(self).hvSaverAboutDiagnosticsV1(); } },
    } });

// One value shared by all saver views; while it is unset, the artwork itself is asked.
std::optional<bool>& artworkAvailabilityOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

HVSaverView::HVSaverView(platform::Rect frame, bool isPreview, HVSaverContext context, std::shared_ptr<HVSaverRenderer> renderer,
    std::shared_ptr<HVSaverRenderer> captureRenderer, std::uint64_t seed)
    : platform::ScreenSaverView(frame, isPreview)
    , m_context(std::move(context))
    , m_renderer(std::move(renderer))
    , m_captureRenderer(std::move(captureRenderer))
    , m_seed(seed)
{
    // The renderer is asked for its rate here already, so it must not be null.
    setAnimationTimeInterval(1.0 / static_cast<double>(effectiveFrameRate(m_renderer->framesPerSecond())));
}

std::uint64_t HVSaverView::randomSeed() { return platform::systemRandom64(); }

// Carries the renderer's own rate, while the timer and the cadence work with the effective rate
// derived from it.
HVFrame HVSaverView::currentFrame() const { return HVFrame { m_frameIndex, m_renderer->framesPerSecond(), m_seed }; }

void HVSaverView::startAnimation()
{
    // A repeated start is ignored, so it cannot begin the wordmark again; without a window nothing
    // starts.
    if (m_active || !window())
        return;
    // Must be set before the interval is computed below, since only an active view gets the faster
    // callbacks for the wordmark.
    m_active = true;
    platform::SystemRandomNumberGenerator generator;
    m_wordmarkRun.start(platform::systemUptime(), generator);
    m_frameCadence.reset();
    updateCallbackInterval();
    platform::ScreenSaverView::startAnimation();
}

void HVSaverView::stopAnimation()
{
    // Cleared first so that the interval computed at the end falls back to the renderer's rate.
    // There is no check for being active, so stopping twice just repeats the cleanup.
    m_active = false;
    m_wordmarkRun.stop();
    removeWordmark();
    platform::ScreenSaverView::stopAnimation();
    m_frameCadence.reset();
    updateCallbackInterval();
}

void HVSaverView::animateOneFrame()
{
    if (!m_active)
        return;
    // Read before the interval may change below: the time leading up to this callback passed at
    // the old interval. With a renderer at 30 frames and callbacks at 60 a second, each callback
    // adds 30/60 = 0.5 of a frame.
    const double interval = animationTimeInterval();
    advanceWordmark(platform::systemUptime());
    updateCallbackInterval();
    // The wordmark has moved by now in any case; only the renderer's picture waits until a frame
    // is due.
    if (!m_frameCadence.advance(interval, m_renderer->framesPerSecond()))
        return;
    m_frameIndex += 1; // wraps at 2^64 like every unsigned counter
    setNeedsDisplay(true);
    animationDidAdvance(HVFrame { m_frameIndex, m_renderer->framesPerSecond(), m_seed });
}

void HVSaverView::drawRect(platform::Rect)
{
    // Black goes down first, so whatever the renderer leaves unpainted does not show an earlier
    // picture.
    if (auto* context = platform::GraphicsContext::current()) {
        context->setFillColor(platform::Color::black());
        context->fillRect(bounds());
    }
    m_renderer->render(bounds(), currentFrame());
}

void HVSaverView::viewWillMoveToWindow(platform::Window* newWindow)
{
    // A null window means the view is being taken out. Animation stops before the renderers are
    // reset, so no callback advances a frame in between.
    if (!newWindow) {
        stopAnimation();
        closeOptions();
        m_renderer->reset();
        m_captureRenderer->reset();
    }
    platform::ScreenSaverView::viewWillMoveToWindow(newWindow);
}

std::shared_ptr<platform::Window> HVSaverView::configureSheet() { return m_options; }

void HVSaverView::animationDidAdvance(const HVFrame&) { }
std::shared_ptr<platform::View> HVSaverView::makeOptionsContent() { return std::make_shared<platform::View>(); }
void HVSaverView::applyOptions() { }
std::shared_ptr<platform::View> HVSaverView::makeDefaultOptionsContent() { return nullptr; }
bool HVSaverView::supportsDefaultOptions() const { return false; }

void HVSaverView::optionsDidChange()
{
    // A change that arrives after the options were closed is dropped.
    if (!m_options)
        return;
    // Settings go in before the restart, so that frame 0 is already drawn with them.
    applyOptions();
    restartRenderer();
}

void HVSaverView::restartRenderer()
{
    // The seed stays as it is, so the renderer begins again at frame 0 with the same seed. A
    // running wordmark is left alone.
    m_frameIndex = 0;
    m_renderer->reset();
    m_frameCadence.reset();
    updateCallbackInterval();
    setNeedsDisplay(true);
}

void HVSaverView::closeOptions()
{
    if (!m_options)
        return;
    // The about sheet sits on the options panel, so it has to go while that panel is still up.
    m_information.dismiss();
    // Taken out of the member first, so a nested call returns early, while the local pointer keeps
    // the panel alive to the end.
    auto panel = std::move(m_options);
    m_optionsContent.reset();
    if (auto* parent = panel->sheetParent())
        parent->endSheet(*panel);
    panel->orderOut();
}

std::function<void()> HVSaverView::optionsChangeHandler()
{
    // The handler may outlive the view, so it holds it weakly and does nothing once it is gone.
    // Ask for it only when a shared pointer already owns the view: inside a constructor the weak
    // pointer would be empty and the handler would never act.
    std::weak_ptr<platform::Object> weakView = weak_from_this();
    return [weakView] {
        if (auto view = weakView.lock())
            static_cast<HVSaverView&>(*view).optionsDidChange();
    };
}

void HVSaverView::setOptions(std::shared_ptr<platform::Window> panel, std::shared_ptr<platform::View> content)
{
    m_options = std::move(panel);
    m_optionsContent = std::move(content);
}

platform::Value::Dictionary HVSaverView::hvSaverCaptureFrameV1(const platform::Value& request)
{
    // Uses the capture renderer rather than the one on screen, and leaves the running frame index
    // untouched.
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

void HVSaverView::setWordmarkArtworkAvailableForTesting(std::optional<bool> available) { artworkAvailabilityOverride() = available; }

// The overlay is made only at the first callback that reports progress; later ones update it in
// place. With no progress to show, it stays until the run's phase is finished.
void HVSaverView::advanceWordmark(double now)
{
    const auto progress = m_wordmarkRun.advance(now);
    if (progress && m_wordmarkRun.animation) {
        // With no overlay yet the cast yields null, and control falls through to creating one.
        if (auto* overlay = dynamic_cast<HVSaverWordmarkOverlay*>(m_wordmarkOverlay.get())) {
            overlay->update(*m_wordmarkRun.animation, *progress);
            return;
        }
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
    // Stopping the run matters as much as the report: any later callback that still had progress
    // would send the same failure again.
    m_wordmarkRun.stop();
}

void HVSaverView::removeWordmark()
{
    if (m_wordmarkOverlay) {
        // The parent view holds the overlay too, so dropping the pointer alone would leave it on
        // screen.
        m_wordmarkOverlay->removeFromSuperview();
        m_wordmarkOverlay.reset();
    }
}

void HVSaverView::updateCallbackInterval()
{
    // The timer runs at the renderer's effective rate, raised to the wordmark's minimum while that
    // needs callbacks. If the minimum were 60, a renderer at 24 would get 60 callbacks a second,
    // and the cadence would still hold it to its own rate.
    std::int64_t rate = effectiveFrameRate(m_renderer->framesPerSecond());
    if (m_active && m_wordmarkRun.needsAnimationCallbacks())
        rate = std::max(rate, HVSaverWordmarkRun::minimumFramesPerSecond);
    const double interval = 1.0 / static_cast<double>(rate);
    const double current = animationTimeInterval();
    // The interval is set only when it differs, as this runs on each active callback; a NaN counts
    // as different.
    if (std::isnan(current) || current != interval)
        setAnimationTimeInterval(interval);
}

} // namespace hv
