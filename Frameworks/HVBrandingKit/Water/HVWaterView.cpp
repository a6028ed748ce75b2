/*
 * Hosts a GPU surface, owns its renderer and decides when frames are drawn. Start, stop,
 * visibility changes and failures lead to updateRenderingState, which asks shouldRun, then pauses
 * or resumes the surface and installs or removes the mouse monitor; a closing window is paused
 * directly. Mouse moves pass a gate and, like addDrop, end in a bounded queue that the next drawn
 * frame hands to the renderer. A recorded failure stops sizing and drawing until reset() clears
 * it, and without a renderer it stays. All state belongs to the main thread.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterView.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingLogger.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationPoint.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace hv {

namespace {

constexpr std::size_t maximumLoggedFailures = 8;

// The window notifications the view follows; those of other windows are ignored.
constexpr std::array<std::string_view, 4> windowNotifications {
    platform::WindowNotification::didChangeOcclusionState,
    platform::WindowNotification::didMiniaturize,
    platform::WindowNotification::didDeminiaturize,
    platform::WindowNotification::willClose,
};

// Failures logged so far in this process; main thread only.
struct ReportedFailures {
    std::set<std::string> descriptions;
    bool suppressed = false;
};

// Built at first use and shared by every view in the process, so a second view does not log a
// failure the first one already logged.
ReportedFailures& reported()
{
    static ReportedFailures state;
    return state;
}

const platform::Logger& waterLogger()
{
    static const platform::Logger logger = brandingLogger("water");
    return logger;
}

// Rounds halves away from zero, kept within 1...limit in floating point.
double wholeWithin(double value, double limit)
{
    const double rounded = std::round(value);
    // Written as a negation so that NaN, which fails every comparison, also gives 1. A value of
    // 0.4 rounds to 0 and gives 1; infinity passes here and is cut to the limit below.
    if (!(rounded >= 1))
        return 1;
    return std::min(rounded, limit);
}

} // namespace

HVWaterView::HVWaterView(HVWaterConfiguration configuration, bool isMouseDropEnabled, DiagnosticHandler handler, platform::Rect frame,
    std::shared_ptr<platform::GPUDevice> device)
    : View(frame)
    , m_diagnosticHandler(std::move(handler))
    , m_configuration(std::move(configuration))
    , m_isMouseDropEnabled(isMouseDropEnabled)
    , m_surfaceView(std::make_shared<platform::GPUSurfaceView>(std::move(device)))
{
}

std::shared_ptr<HVWaterView> HVWaterView::make(HVWaterConfiguration configuration, bool isMouseDropEnabled,
    std::shared_ptr<platform::GPUDevice> device, DiagnosticHandler diagnosticHandler)
{
    std::shared_ptr<HVWaterView> view(new HVWaterView(std::move(configuration), isMouseDropEnabled, std::move(diagnosticHandler), {}, std::move(device)));
    // Set-up waits until a shared pointer owns the view, because it leads to
    // configureMouseMovedDelivery, whose shared_from_this needs an owner. A new factory must keep
    // this order.
    view->configureViewHierarchy();
    return view;
}

std::shared_ptr<HVWaterView> HVWaterView::make(platform::Rect frame)
{
    std::shared_ptr<HVWaterView> view(new HVWaterView(HVWaterConfiguration {}, false, nullptr, frame, platform::GPUDevice::systemDefault()));
    view->configureViewHierarchy();
    return view;
}

HVWaterView::~HVWaterView()
{
    // The observers hold a raw pointer to this view, so they go first. The monitor is then taken
    // off its window, and the surface, which is shared and may outlive the view, loses its
    // delegate.
    m_presentationObservations.clear();
    removeMouseMovedEventMonitor();
    m_surfaceView->setDelegate(nullptr);
    m_surfaceView->setPaused(true);
}

void HVWaterView::configureViewHierarchy()
{
    // From any sender: a window's notification is checked against ours when
    // it arrives. The observations end with the view.
    auto observe = [this](platform::NotificationCenter& center, const char* name) {
        m_presentationObservations.emplace_back(center,
            center.addObserver(name, nullptr, [this](const platform::Notification& notification) { presentationDidChange(notification); }));
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    // Passing data() as a C string works because each entry spans a whole null-terminated
    // constant; a slice of a longer string would not do here.
    for (std::string_view name : windowNotifications)
        observe(center, name.data());
    for (const char* name : { platform::ApplicationNotification::didHide, platform::ApplicationNotification::didUnhide })
        observe(center, name);
    observe(platform::NotificationCenter::workspaceCenter(), platform::AccessibilityDisplayOptions::didChangeNotification);

    m_surfaceView->setDelegate(this);
    // Paused from the outset, so no frame is asked for before the renderer, the frame rate and the
    // grid size are in place. The closing updateRenderingState makes the first real decision.
    m_surfaceView->setPaused(true);
    setupRenderer();
    m_surfaceView->setFrame(bounds());
    m_surfaceView->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    addSubview(m_surfaceView);
    applyFrameRate();
    resizeRenderer(simulationSize(bounds().size));
    updateRenderingState();
}

void HVWaterView::setupRenderer()
{
    if (m_renderer)
        return;
    const auto& device = m_surfaceView->device();
    if (!device) {
        // The failure is recorded and m_renderer stays null; either one is enough to make
        // shouldRun false.
        reportRendererFailure(HVWaterRendererFailure::MetalUnavailable {});
        return;
    }
    auto made = HVWaterRenderer::make(device);
    if (auto* failure = std::get_if<HVWaterRendererFailure>(&made)) {
        reportRendererFailure(*failure);
        return;
    }
    m_renderer = std::get<std::unique_ptr<HVWaterRenderer>>(std::move(made));
    m_rendererFailure.reset();
}

void HVWaterView::applyFrameRate()
{
    // Rounded half away from zero and kept within 1...240 before it becomes
    // a whole number; NaN counts as 1.
    const double rate = std::round(m_configuration.framesPerSecond);
    // The bound is applied while the rate is still a double, since converting an out-of-range
    // double to int is undefined. So 59.94 gives 60 and 1000 gives 240.
    const int framesPerSecond = rate >= 2 ? int(std::min(rate, 240.0)) : 1;
    m_surfaceView->setPreferredFramesPerSecond(framesPerSecond);
}

HVWaterSimulationSize HVWaterView::simulationSize(platform::Size viewSize) const
{
    double scale = m_configuration.simulationScale;
    // NaN, negative and minus infinity become 0, which yields a 1 by 1 grid. Plus infinity becomes
    // a finite side instead, because a zero width times infinity would be NaN.
    if (!(scale >= 0) || !std::isfinite(scale))
        scale = std::isinf(scale) && scale > 0 ? maximumSimulationSide : 0;
    double width = wholeWithin(viewSize.width * scale, maximumSimulationSide);
    double height = wholeWithin(viewSize.height * scale, maximumSimulationSide);
    if (width * height > maximumSimulationCells) {
        // Both sides shrink by the square root of the excess, which keeps the shape. A grid of
        // 8192 by 8192 has 16 times the allowed cells, so the factor is 0.25 and the result 2048
        // by 2048. Rounding down keeps the product within the limit.
        const double shrink = std::sqrt(maximumSimulationCells / (width * height));
        width = std::max(1.0, std::floor(width * shrink));
        height = std::max(1.0, std::floor(height * shrink));
    }
    return { std::int32_t(width), std::int32_t(height) };
}

void HVWaterView::resizeRenderer(HVWaterSimulationSize size)
{
    if (m_rendererFailure || !m_renderer)
        return;
    if (auto failure = m_renderer->resize(size))
        reportRendererFailure(*failure);
    else
        m_rendererFailure.reset();
}

void HVWaterView::setConfiguration(HVWaterConfiguration configuration)
{
    // Stored first, because both the frame rate and the grid size below are computed from
    // m_configuration.
    m_configuration = std::move(configuration);
    applyFrameRate();
    resizeRenderer(simulationSize(bounds().size));
}

void HVWaterView::setMouseDropEnabled(bool enabled)
{
    if (enabled == m_isMouseDropEnabled)
        return;
    m_isMouseDropEnabled = enabled;
    m_mouseDropController.reset();
    configureMouseMovedDelivery();
}

void HVWaterView::setAnimationEnabled(bool enabled)
{
    // Kept apart from the start and stop request: a view that is disabled and enabled again
    // resumes without another start(), and start() on a disabled view takes effect once it is
    // enabled.
    m_isAnimationEnabled = enabled;
    updateRenderingState();
}

void HVWaterView::start()
{
    m_isAnimationRequested = true;
    updateRenderingState();
}

void HVWaterView::stop()
{
    m_isAnimationRequested = false;
    updateRenderingState();
}

bool HVWaterView::shouldRun() const
{
    const auto* host = window();
    return m_isAnimationRequested && m_isAnimationEnabled && !platform::AccessibilityDisplayOptions::reduceMotion() && m_renderer
        && !m_rendererFailure && host && host->isVisible() && !host->isMiniaturized() && host->occlusionStateVisible()
        && !platform::Application::shared().isHidden() && !isHiddenOrHasHiddenAncestor();
}

void HVWaterView::updateRenderingState()
{
    const bool run = shouldRun();
    // A surface that is already running and should go on is left alone, so a repeated notification
    // loses neither queued drops nor the frame time. In the other cases, starting included, old
    // drops are discarded and the timestamp is cleared, so the pause is not counted as elapsed
    // time.
    if (!(run && !m_surfaceView->isPaused())) {
        m_lastFrameTimestamp.reset();
        m_pendingDrops.clear();
        m_mouseDropController.reset();
        m_surfaceView->setPaused(!run);
    }
    const bool visible = m_isAnimationEnabled && !platform::AccessibilityDisplayOptions::reduceMotion() && !m_rendererFailure;
    // Hiding follows fewer conditions than pausing: a stopped view or a covered window pauses the
    // surface without hiding it, while disabled animation, reduce motion or a failure hides it
    // too.
    m_surfaceView->setHidden(!visible);
    // Must come after setPaused, since mouse delivery depends on whether the surface is paused.
    configureMouseMovedDelivery();
}

void HVWaterView::configureMouseMovedDelivery()
{
    auto* host = window();
    if (!(m_isMouseDropEnabled && !m_surfaceView->isPaused() && host)) {
        removeMouseMovedEventMonitor();
        return;
    }
    host->setAcceptsMouseMovedEvents(true);
    if (m_mouseMovedMonitor)
        return;
    // One delivery per move: the monitor is the only road from the window
    // to the gate. It holds the view weakly.
    std::weak_ptr<HVWaterView> weakSelf = std::static_pointer_cast<HVWaterView>(shared_from_this());
    // Remembered because the monitor's ID belongs to this window, and window() may answer
    // differently by the time the monitor is removed.
    m_monitorWindow = host;
    m_mouseMovedMonitor = host->addMouseMovedMonitor([weakSelf](const platform::MouseEvent& event) {
        if (auto self = weakSelf.lock())
            self->handleWindowMouseMoved(event.locationInWindow, event.window, event.timestamp);
    });
}

void HVWaterView::removeMouseMovedEventMonitor()
{
    if (m_mouseMovedMonitor && m_monitorWindow)
        m_monitorWindow->removeMouseMovedMonitor(m_mouseMovedMonitor);
    // Both fields are cleared together, with 0 meaning no monitor, so a second call does nothing
    // and configureMouseMovedDelivery can install a new one.
    m_mouseMovedMonitor = 0;
    m_monitorWindow = nullptr;
}

void HVWaterView::mouseMoved(const platform::MouseEvent& event)
{
    handleWindowMouseMoved(event.locationInWindow, event.window, event.timestamp);
}

void HVWaterView::handleWindowMouseMoved(platform::Point locationInWindow, const platform::Window* eventWindow, double timestamp)
{
    const auto* host = window();
    if (m_surfaceView->isPaused() || !host || eventWindow != host) {
        m_mouseDropController.reset();
        return;
    }
    const platform::Rect content { { 0, 0 }, host->contentSize() };
    if (!content.contains(locationInWindow)) {
        m_mouseDropController.reset();
        return;
    }
    // From the window's content into this view's bounds space.
    platform::Point point = locationInWindow;
    // Undoes one offset per level, from this view up to the root, adding back each bounds origin
    // for scrolled content. With frames at (10, 20) and, for the parent, (100, 50), and zero
    // bounds origins, window point (130, 90) becomes (20, 20). Only translations are undone.
    for (const View* view = this; view; view = view->superview()) {
        point.x -= view->frame().origin.x - view->bounds().origin.x;
        point.y -= view->frame().origin.y - view->bounds().origin.y;
    }
    if (!bounds().contains(point)) {
        m_mouseDropController.reset();
        return;
    }
    if (m_mouseDropController.handleMouseMoved(point, timestamp, m_configuration, m_isMouseDropEnabled))
        queueDrop(point, m_configuration.dropStrength, m_configuration.mouseDropRadius);
}

void HVWaterView::addDrop(platform::Point point, std::optional<float> strength, std::optional<float> radius)
{
    // Skips the gate and does not look at whether the surface is paused. A drop added while it is
    // paused is discarded when rendering starts.
    queueDrop(point, strength.value_or(m_configuration.dropStrength), radius.value_or(m_configuration.mouseDropRadius));
}

void HVWaterView::queueDrop(platform::Point point, float strength, float radius)
{
    // When 128 drops are waiting the new one is ignored and the older ones stay, which bounds the
    // queue while no frame takes it.
    if (m_pendingDrops.size() >= maximumPendingDrops)
        return;
    const auto size = bounds().size;
    const auto position = simulationPoint(point, size, simulationSize(size), false);
    m_pendingDrops.push_back({ position, radius, strength });
}

void HVWaterView::reset()
{
    m_pendingDrops.clear();
    m_mouseDropController.reset();
    // Without a renderer only the queue and the gate are emptied, and the recorded failure
    // remains.
    if (!m_renderer)
        return;
    m_renderer->resetDropFrequencyState();
    if (auto failure = m_renderer->clearHeightFields()) {
        reportRendererFailure(*failure);
        return;
    }
    m_lastFrameTimestamp.reset();
    m_rendererFailure.reset();
}

void HVWaterView::presentationDidChange(const platform::Notification& notification)
{
    const bool fromWindow = std::find(windowNotifications.begin(), windowNotifications.end(), notification.name) != windowNotifications.end();
    // Window notifications count only when sent by our own window; those of the application and
    // the display options pass whatever their sender.
    if (fromWindow && (!window() || notification.sender != static_cast<const void*>(window())))
        return;
    if (notification.name == platform::WindowNotification::willClose) {
        // The window is only about to close and may still report itself visible, so shouldRun is
        // not consulted; everything is stopped directly.
        m_surfaceView->setPaused(true);
        m_pendingDrops.clear();
        m_lastFrameTimestamp.reset();
        m_mouseDropController.reset();
        removeMouseMovedEventMonitor();
        return;
    }
    updateRenderingState();
}

void HVWaterView::viewDidHide()
{
    View::viewDidHide();
    updateRenderingState();
}

void HVWaterView::viewDidUnhide()
{
    View::viewDidUnhide();
    updateRenderingState();
}

void HVWaterView::viewWillMoveToWindow(platform::Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    // Done before the move, while the old window is still the one recorded with the monitor.
    // viewDidMoveToWindow then installs a monitor in the new window if the view runs there.
    removeMouseMovedEventMonitor();
}

void HVWaterView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    updateRenderingState();
}

void HVWaterView::surfaceViewDrawableSizeWillChange(platform::GPUSurfaceView& view, platform::Size)
{
    // The grid follows the size in points, so the drawable size passed in is ignored.
    resizeRenderer(simulationSize(view.bounds().size));
}

void HVWaterView::drawInSurfaceView(platform::GPUSurfaceView& view)
{
    if (view.isPaused() || m_rendererFailure || !m_renderer)
        return;
    auto drawable = view.currentDrawable();
    if (!drawable)
        return; // the last frame is still in flight: the drops wait
    // Repeated for each frame so the grid matches the current bounds before drops are applied. It
    // can record a failure, hence the second check.
    resizeRenderer(simulationSize(view.bounds().size));
    if (m_rendererFailure)
        return;
    auto drops = std::move(m_pendingDrops);
    // A moved-from vector has unspecified contents; clearing it guarantees an empty queue for the
    // next frame.
    m_pendingDrops.clear();
    const double now = platform::RunLoop::main().now();
    // Kept within 0 and 0.1 seconds: a gap of 0.5 counts as 0.1 and a clock running backwards as
    // 0. The first frame after a start has no predecessor and takes the nominal interval, 1/60 at
    // 60 frames per second.
    const double elapsed = m_lastFrameTimestamp ? std::clamp(now - *m_lastFrameTimestamp, 0.0, 0.1)
                                                : 1.0 / std::max(view.preferredFramesPerSecond(), 1);
    m_lastFrameTimestamp = now;
    if (auto failure = m_renderer->drawFrame(m_configuration, std::move(drops), elapsed, drawable))
        reportRendererFailure(*failure);
    else
        m_rendererFailure.reset();
}

void HVWaterView::reportRendererFailure(const HVWaterRendererFailure& failure)
{
    // The same failure in a row is reported once. The handler runs before the failure is stored,
    // so rendererFailure() still gives the previous value inside it.
    if (m_rendererFailure == failure)
        return;
    if (m_diagnosticHandler) {
        m_diagnosticHandler(failure);
    } else {
        auto& state = reported();
        const std::string description = failure.description();
        if (!state.suppressed && !state.descriptions.contains(description)) {
            // Eight distinct descriptions are logged; the ninth finds the set full, writes the
            // suppression line in its place and silences the rest.
            if (state.descriptions.size() >= maximumLoggedFailures) {
                state.suppressed = true;
                waterLogger().log(platform::LogLevel::Default, "Water diagnostics suppressed after eight distinct failures");
            } else {
                state.descriptions.insert(description);
                waterLogger().log(platform::LogLevel::Error, "Water renderer unavailable; static branding retained: %{private}s",
                    { platform::LogArgument::privateText(description) });
            }
        }
    }
    // Stored before the update, which reads it to pause and hide the surface.
    m_rendererFailure = failure;
    updateRenderingState();
}

const std::set<std::string>& HVWaterView::reportedFailures() { return reported().descriptions; }
bool HVWaterView::diagnosticsSuppressed() { return reported().suppressed; }

void HVWaterView::resetReportedFailures()
{
    reported() = ReportedFailures {};
}

} // namespace hv
