/*
 * Still artwork lies under a GPU surface, and refresh alone decides which of them shows and
 * whether the timer and the phase clock run. Notifications, view callbacks, configure, finished
 * frames and failures update their flags and then call refresh. While animating, each timer tick
 * asks the surface to draw, and drawInSurfaceView takes a phase, then encodes, presents and
 * commits one frame. The surface is revealed only once a frame has completed; after a failure the
 * still artwork stays.
 */
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraView.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraStill.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/ViewNotification.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hv {

namespace {

const platform::Logger& tintshellLogger()
{
    static const platform::Logger logger = brandingLogger("Tintshell");
    return logger;
}

constexpr std::array<std::string_view, 4> applicationNotifications {
    platform::ApplicationNotification::didBecomeActive,
    platform::ApplicationNotification::didResignActive,
    platform::ApplicationNotification::didHide,
    platform::ApplicationNotification::didUnhide,
};

// Those of another window are ignored.
constexpr std::array<std::string_view, 8> windowNotifications {
    platform::WindowNotification::didChangeOcclusionState,
    platform::WindowNotification::didMiniaturize,
    platform::WindowNotification::didDeminiaturize,
    platform::WindowNotification::willClose,
    platform::WindowNotification::willStartLiveResize,
    platform::WindowNotification::didEndLiveResize,
    platform::WindowNotification::didChangeBackingProperties,
    platform::WindowNotification::didChangeScreen,
};

bool isWindowNotification(std::string_view name)
{
    return std::ranges::find(windowNotifications, name) != windowNotifications.end();
}

} // namespace

// An empty factory means the process-wide renderer. The surface made here has no device and only
// holds the place until obtainRenderer swaps in one that does.
HVSkinAuroraView::HVSkinAuroraView(bool light, HVSkinMotion motion, RendererFactory factory)
    : appIsActive([] { return platform::Application::shared().isActive() && !platform::Application::shared().isHidden(); })
    , systemReduceMotion([] { return platform::AccessibilityDisplayOptions::reduceMotion(); })
    , m_factory(factory ? std::move(factory) : RendererFactory(&HVSkinAuroraRenderer::shared))
    , m_surfaceView(std::make_shared<platform::GPUSurfaceView>(nullptr))
    , m_still(std::make_shared<HVSkinAuroraStill>(light))
    , m_light(light)
    , m_motion(motion)
{
}

std::shared_ptr<HVSkinAuroraView> HVSkinAuroraView::make(bool light, HVSkinMotion motion, RendererFactory factory)
{
    // Set-up cannot happen in the constructor: it ends in refresh, which may start the timer, and
    // shared_from_this works only once a shared_ptr owns the view.
    std::shared_ptr<HVSkinAuroraView> view(new HVSkinAuroraView(light, motion, std::move(factory)));
    view->setUp();
    return view;
}

HVSkinAuroraView::~HVSkinAuroraView()
{
    if (m_timer)
        m_timer->invalidate();
    // The observers capture a plain `this` and the surface has this view as its delegate, so both
    // ties are cut before the members are destroyed.
    m_observations.clear();
    m_surfaceView->setDelegate(nullptr);
}

void HVSkinAuroraView::setUp()
{
    setAccessibilityElement(false);
    setHitTestingDisabled(true);
    // The still goes in first, so the surface covers it when shown.
    for (const auto& layer : { std::static_pointer_cast<platform::View>(m_still), std::static_pointer_cast<platform::View>(m_surfaceView) }) {
        layer->setFrame(bounds());
        layer->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        layer->setAccessibilityElement(false);
        addSubview(layer);
    }
    // refresh sets the drawable's size, capped by drawableSize, and the timer asks for each frame,
    // so the surface's own resizing and its own loop are off.
    m_surfaceView->setAutoResizeDrawable(false);
    m_surfaceView->setPaused(true);
    m_surfaceView->setPreferredFramesPerSecond(15);
    m_surfaceView->setDelegate(this);
    // A view forced to be static needs no GPU work; configure obtains the renderer if that is
    // lifted later.
    if (!m_motion.forceStatic)
        obtainRenderer();
    observe();
    refresh();
}

void HVSkinAuroraView::obtainRenderer()
{
    auto made = m_factory();
    if (const auto* failure = std::get_if<HVSkinAuroraRenderer::Failure>(&made)) {
        fail("initialization: " + HVSkinAuroraRenderer::description(*failure));
        return;
    }
    m_renderer = std::get<std::shared_ptr<HVSkinAuroraRenderer>>(std::move(made));
    // The surface view draws on the renderer's device.
    auto surface = std::make_shared<platform::GPUSurfaceView>(m_renderer->device(), bounds());
    surface->setAutoresizingMask(m_surfaceView->autoresizingMask());
    surface->setAutoResizeDrawable(false);
    surface->setPaused(true);
    surface->setPreferredFramesPerSecond(15);
    surface->setAccessibilityElement(false);
    surface->setDelegate(this);
    // The old surface lets go of its delegate before it is dropped, and the new one is added last
    // to stay above the still.
    m_surfaceView->setDelegate(nullptr);
    m_surfaceView->removeFromSuperview();
    m_surfaceView = std::move(surface);
    addSubview(m_surfaceView);
}

void HVSkinAuroraView::observe()
{
    // From any sender; a window's notification is checked against ours when
    // it arrives. The observations end with the view.
    auto add = [this](platform::NotificationCenter& center, std::string_view name) {
        m_observations.emplace_back(center,
            center.addObserver(std::string(name), nullptr, [this](const platform::Notification& notification) { presentationChanged(notification); }));
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    for (auto name : applicationNotifications)
        add(center, name);
    for (auto name : windowNotifications)
        add(center, name);
    // Unlike the observers above, this one is limited to the view itself as sender.
    m_observations.emplace_back(center,
        center.addObserver(platform::ViewNotification::boundsDidChange, this, [this](const platform::Notification&) { refresh(); }));
    add(platform::NotificationCenter::workspaceCenter(), platform::AccessibilityDisplayOptions::didChangeNotification);
}

void HVSkinAuroraView::presentationChanged(const platform::Notification& notification)
{
    // Past this test a window notification implies a window of our own, which the occlusion branch
    // below relies on when it dereferences window().
    if (isWindowNotification(notification.name) && (!window() || notification.sender != static_cast<const void*>(window())))
        return;
    // A closing window may still count as visible, so the flag holds the animation back until the
    // window is reported visible again or the view moves to a window.
    if (notification.name == platform::WindowNotification::willClose)
        m_closing = true;
    else if (notification.name == platform::WindowNotification::didChangeOcclusionState && window()->occlusionStateVisible())
        m_closing = false;
    else if (notification.name == platform::WindowNotification::willStartLiveResize)
        m_resizing = true;
    else if (notification.name == platform::WindowNotification::didEndLiveResize)
        m_resizing = false;
    refresh();
}

bool HVSkinAuroraView::showsStill() const
{
    // Only lasting reasons belong here. A covered window or an inactive application stops the
    // timer through shouldAnimate but leaves the surface shown, so the aurora pauses on its last
    // frame instead of switching to the still.
    return !m_motion.enabled || m_motion.forceStatic || systemReduceMotion() || m_failure.has_value();
}

bool HVSkinAuroraView::shouldAnimate() const
{
    const auto* host = window();
    const auto size = bounds().size;
    // Each use of host comes after its null test, so the order of these conditions matters; a view
    // without a window does not animate.
    return !m_stopped && !m_closing && !m_resizing && !(host && host->inLiveResize()) && !showsStill() && m_motion.hostIsEligible
        && m_renderer && appIsActive() && host && host->isVisible() && !host->isMiniaturized() && host->occlusionStateVisible()
        && !isHiddenOrHasHiddenAncestor() && size.width > 0 && size.height > 0;
}

void HVSkinAuroraView::updateTimer(bool animate)
{
    // The timer's existence is the running state itself, so repeated calls to refresh neither
    // stack timers nor restart the current one.
    if (animate == (m_timer != nullptr))
        return;
    if (!animate) {
        m_timer->invalidate();
        m_timer.reset();
        return;
    }
    // The timer holds the view weakly and does nothing once it is gone.
    std::weak_ptr<HVSkinAuroraView> weakSelf = std::static_pointer_cast<HVSkinAuroraView>(shared_from_this());
    m_timer = platform::RunLoop::main().scheduleTimer(frameInterval, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->m_surfaceView->draw();
    });
}

void HVSkinAuroraView::refresh()
{
    const bool animate = shouldAnimate();
    // Restarting the clock sets its reference time to now, so a pause adds nothing: stopped at
    // phase 12 and resumed a minute later, a tick 0.07 s after that gives 12.07.
    if (animate != m_clock.running) {
        if (animate)
            m_clock.start(platform::RunLoop::main().now());
        else
            m_clock.stop();
    }
    updateTimer(animate);
    const bool gpuShown = !showsStill() && m_ready;
    m_surfaceView->setHidden(!gpuShown);
    m_still->setHidden(gpuShown);
    const auto size = bounds().size;
    const auto* host = window();
    // During a live resize the drawable keeps its old size instead of being reallocated at every
    // step; the refresh at the end of the resize catches up. Without a window the scale counts as
    // 1.
    if (!m_resizing && !(host && host->inLiveResize()) && size.width > 0 && size.height > 0) {
        const auto pixels = HVSkinAuroraRenderer::drawableSize(size, host ? host->backingScale() : 1);
        if (pixels != m_surfaceView->drawableSize())
            m_surfaceView->setDrawableSize(pixels);
    }
}

void HVSkinAuroraView::drawInSurfaceView(platform::GPUSurfaceView& view)
{
    // Conditions may have changed since the tick was scheduled, and refresh may drop the timer,
    // which is why the timer is tested right after it.
    refresh();
    // One frame is in flight at a time; a tick that finds the last one unfinished is skipped.
    if (!m_timer || m_inFlight || !m_renderer)
        return;
    const double now = platform::RunLoop::main().now();
    auto drawable = view.currentDrawable();
    if (!drawable) {
        // Only misses in a row count, since a drawable obtained sets the number back to 0.
        if (++m_missedDrawables >= allowedDrawableMisses)
            fail("three consecutive drawable misses");
        return;
    }
    m_missedDrawables = 0;
    // The phase moves only when there is a drawable to show it. After skipped ticks the clock's
    // limit applies: a gap of 0.2 s advances it by 0.1.
    const double phase = m_clock.tick(now);
    auto encoded = m_renderer->encode(drawable->texture(), phase, m_light);
    if (const auto* failure = std::get_if<HVSkinAuroraRenderer::Failure>(&encoded)) {
        fail("submission: " + HVSkinAuroraRenderer::description(*failure));
        return;
    }
    auto commandBuffer = std::get<std::shared_ptr<platform::GPUCommandBuffer>>(std::move(encoded));
    m_inFlight = true;
    // A failure or a change of appearance raises the generation, so the handler can tell that its
    // frame is out of date.
    const auto generation = m_generation;
    std::weak_ptr<HVSkinAuroraView> weakSelf = std::static_pointer_cast<HVSkinAuroraView>(shared_from_this());
    // Presentation and the completion handler both have to be registered before the buffer is
    // committed.
    drawable->present(*commandBuffer);
    // Completion handlers run on the main run loop.
    commandBuffer->addCompletedHandler([weakSelf, generation](platform::GPUCommandBuffer& buffer) {
        const bool failed = buffer.status() == platform::GPUCommandBuffer::Status::failed;
        if (auto self = weakSelf.lock())
            self->frameCompleted(generation, failed);
    });
    commandBuffer->commit();
}

void HVSkinAuroraView::frameCompleted(std::uint64_t generation, bool failed)
{
    // Cleared even for an outdated frame; otherwise drawInSurfaceView would return early from then
    // on.
    m_inFlight = false;
    if (generation != m_generation)
        return;
    if (failed) {
        fail("GPU command failed");
        return;
    }
    m_ready = true;
    refresh();
}

void HVSkinAuroraView::fail(const std::string& reason)
{
    // The first failure is kept and logged once. Raising the generation makes a frame still in
    // flight complete without marking the surface ready.
    if (m_failure)
        return;
    m_failure = reason;
    ++m_generation;
    tintshellLogger().log(platform::LogLevel::Error, "Aurora stopped; using still artwork: %{private}s",
        { platform::LogArgument::privateText(reason) });
    refresh();
}

void HVSkinAuroraView::configure(bool light, HVSkinMotion motion)
{
    // Read before m_motion is overwritten, as the test below compares the old setting with the new
    // one.
    const bool wasForcedStatic = m_motion.forceStatic;
    m_motion = motion;
    if (light != m_light) {
        m_light = light;
        m_still->setLight(light);
        // The surface still holds a frame in the old appearance, so the still, already switched,
        // covers for it until a frame of the new generation completes.
        m_ready = false;
        ++m_generation;
    }
    // Obtains a renderer only when forced stillness has just ended; an earlier failure is not
    // retried.
    if (wasForcedStatic && !motion.forceStatic && !m_renderer && !m_failure)
        obtainRenderer();
    refresh();
}

void HVSkinAuroraView::dismantle()
{
    // Set before refresh, so that call stops the timer and the clock. Later view callbacks still
    // reach refresh, but this flag keeps the animation off.
    m_stopped = true;
    refresh();
    m_observations.clear();
}

void HVSkinAuroraView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    m_closing = false;
    refresh();
}

void HVSkinAuroraView::viewDidHide()
{
    View::viewDidHide();
    refresh();
}

void HVSkinAuroraView::viewDidUnhide()
{
    View::viewDidUnhide();
    refresh();
}

void HVSkinAuroraView::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    // The base class resizes both layers first; refresh then works out the drawable's pixels.
    View::resizeSubviewsWithOldSize(oldSize);
    refresh();
}

void HVSkinAuroraView::viewWillStartLiveResize()
{
    // The same flag is set by the window's resize notification; whichever comes first holds back
    // the animation and the drawable's size.
    m_resizing = true;
    refresh();
}

void HVSkinAuroraView::viewDidEndLiveResize()
{
    m_resizing = false;
    refresh();
}

} // namespace hv
